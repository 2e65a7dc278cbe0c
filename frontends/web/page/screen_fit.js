// The picture. The game draws its 640x480 picture into the hidden canvas "picture"; the
// canvas "screen" shows it in the visible part of the page (the visual viewport, which
// shrinks when an on-screen keyboard comes up): at the largest whole factor that fits, or
// scaled down by a fraction, 4:3 kept, when even 1x does not fit. The screen canvas holds
// one pixel per device pixel, and the picture is copied into it with nearest-neighbour
// scaling, so a high-density phone screen shows every pixel row of the font.
import {pageShown} from "./bridge.js";

const kWidth = 640;
const kHeight = 480;
const screen = document.getElementById("screen");
const picture = document.getElementById("picture");
const pictureContext = picture.getContext("2d", {alpha: false});
const screenContext = screen.getContext("2d", {alpha: false});

// Copies the picture's rows from `top` (all when not given) into the screen canvas.
function copyPicture(top = 0, height = kHeight) {
  // Below one device pixel per picture pixel some rows must go: blend them instead.
  screenContext.imageSmoothingEnabled = screen.width < kWidth;
  screenContext.imageSmoothingQuality = "high";
  // The whole picture is scaled, so every row lands where it always does, but only the
  // device rows of the band are painted.
  const from = Math.max(0, Math.floor((top * screen.height) / kHeight) - 1);
  const to = Math.min(screen.height, Math.ceil(((top + height) * screen.height) / kHeight) + 1);
  screenContext.save();
  screenContext.beginPath();
  screenContext.rect(0, from, screen.width, to - from);
  screenContext.clip();
  screenContext.drawImage(picture, 0, 0, screen.width, screen.height);
  screenContext.restore();
}

function fit() {
  const view = window.visualViewport;
  const width = view ? view.width : innerWidth;
  const height = view ? view.height : innerHeight;
  const ratio = devicePixelRatio || 1;
  const fits = Math.min(width / kWidth, height / kHeight);
  const scale = fits >= 1 ? Math.floor(fits) : fits;
  // Whole device pixels, 4:3 kept.
  const deviceWidth = Math.max(4, Math.floor((kWidth * scale * ratio) / 4) * 4);
  const deviceHeight = (deviceWidth / 4) * 3;
  const cssWidth = deviceWidth / ratio;
  const cssHeight = deviceHeight / ratio;
  const snap = (position) => Math.round(position * ratio) / ratio;
  // Centred; a picture scaled down (a phone) sits at the top, where it stays when the
  // on-screen keyboard comes up, with the countdown and the prompt in view.
  const left = (view ? view.offsetLeft : 0) + (width - cssWidth) / 2;
  const top = (view ? view.offsetTop : 0) + (fits >= 1 ? (height - cssHeight) / 2 : 0);
  screen.style.width = cssWidth + "px";
  screen.style.height = cssHeight + "px";
  screen.style.left = snap(left) + "px";
  screen.style.top = snap(top) + "px";
  if (screen.width !== deviceWidth || screen.height !== deviceHeight) {
    screen.width = deviceWidth;
    screen.height = deviceHeight;
    copyPicture();
  }
}
addEventListener("resize", fit);
if (window.visualViewport) {
  visualViewport.addEventListener("resize", fit);
  visualViewport.addEventListener("scroll", fit);
}
fit();

// A band of a frame of the game: RGBA pixels, `height` rows from row `top`. The
// `deepvaultsOnFrame` hook lets a measuring script see each frame as it is drawn.
export function drawPicture(pixels, width, height, top) {
  pictureContext.putImageData(new ImageData(pixels, width, height), 0, top);
  copyPicture(top, height);
  if (window.deepvaultsOnFrame) window.deepvaultsOnFrame();
}

// A hidden page draws nothing; the game keeps its latest frame for when it shows again.
export function pageHidden() {
  return document.hidden;
}
document.addEventListener("visibilitychange", () => {
  if (!document.hidden) pageShown();
});
