#pragma once

namespace web {

class WebFrontEnd;

// The front end that the page's calls into the game go to (page_entry_points.cpp): the page's
// one front end, or nullptr between two.
void serve_page_calls(WebFrontEnd* front_end);
// Stops serving them, if `front_end` is the one served.
void stop_serving_page_calls(WebFrontEnd* front_end);

}  // namespace web
