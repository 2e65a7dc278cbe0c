// The floor of the desktop stack: a bare FreeGLUT program that opens a 640x480 window and
// draws one 640x480 texture, the prologue, and nothing else. No game, no threads, no second X
// connection, no icon.
//
//   bare_window          draws once and waits: the floor of the start-up figure
//   bare_window prompt   then runs the game's pacing at the prompt (30 passes a second, one
//                        sleep each) and once a second uploads and draws the whole texture,
//                        changed, as the countdown changes it: the floor of the CPU and
//                        wake-up figures at the prompt
//   bare_window second   then draws the changed texture once a second and sleeps the whole
//                        second between: the floor of a game that wakes only when its screen
//                        changes
#include <GL/freeglut.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bare_pacing.h"
#include "frontends/render/cell_renderer.h"
#include "frontends/render/palette.h"
#include "screen/page_model.h"
#include "world/game_title.h"
#include "world/prologue_text.h"

namespace {

std::vector<std::uint8_t> prologue_rgba() {
    screen::PageModel page;
    for (const auto row : deepvaults::kPrologueRows) page.print_line(row);
    render::Picture picture;
    render::render_cells(page.page(0), picture);
    std::vector<std::uint8_t> rgba;
    rgba.reserve(picture.size() * 4);
    for (const std::uint8_t index : picture) {
        const render::Rgb colour = render::kVgaPalette[index];
        rgba.insert(rgba.end(), {colour.red, colour.green, colour.blue, 0xFF});
    }
    return rgba;
}

void draw() {
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glBegin(GL_QUADS);
    glTexCoord2d(0, 1);
    glVertex2i(-1, -1);
    glTexCoord2d(1, 1);
    glVertex2i(1, -1);
    glTexCoord2d(1, 0);
    glVertex2i(1, 1);
    glTexCoord2d(0, 0);
    glVertex2i(-1, 1);
    glEnd();
    glutSwapBuffers();
}

void upload(const std::vector<std::uint8_t>& rgba) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 640, 480, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
}

// A few cells' worth of pixels change, as when the countdown ticks, and the frame is drawn.
void draw_tick(std::vector<std::uint8_t>& rgba, std::uint8_t& shade) {
    shade = static_cast<std::uint8_t>(shade ^ 0xFF);
    for (int y = 16; y < 32; ++y) std::memset(&rgba[(y * 640 + 312) * 4], shade, 16 * 4);
    upload(rgba);
    draw();
    glFinish();  // on screen, as the game makes sure of each frame
    glutMainLoopEvent();
}

[[noreturn]] void run_prompt_pacing(std::vector<std::uint8_t> rgba) {
    bench::Pacing pacing;
    auto next_tick = std::chrono::steady_clock::now();
    std::uint8_t shade = 0;
    for (;;) {
        pacing.wait_for_next_pass([](int milliseconds) {
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        });
        if (std::chrono::steady_clock::now() < next_tick) continue;
        next_tick += std::chrono::seconds(1);
        draw_tick(rgba, shade);
    }
}

[[noreturn]] void run_each_second(std::vector<std::uint8_t> rgba) {
    auto next_tick = std::chrono::steady_clock::now();
    std::uint8_t shade = 0;
    for (;;) {
        next_tick += std::chrono::seconds(1);
        std::this_thread::sleep_until(next_tick);
        draw_tick(rgba, shade);
    }
}

}  // namespace

int main(int argc, char** argv) {
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGBA);
    glutInitWindowSize(640, 480);
    glutInitWindowPosition(0, 0);  // wholly on the screen, as the game places itself
    const std::string caption = std::string(deepvaults::kGameTitle) +
                                std::string(deepvaults::kTitleSeparator) +
                                std::string(deepvaults::kVersion);
    glutCreateWindow(caption.c_str());
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    const std::vector<std::uint8_t> rgba = prologue_rgba();
    upload(rgba);
    glutDisplayFunc(draw);
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "prompt" || mode == "second") {
        draw();
        glutMainLoopEvent();
        if (mode == "prompt") run_prompt_pacing(rgba);
        run_each_second(rgba);
    }
    glutMainLoop();
}
