#include "numbrook/screens/about.hpp"

namespace numbrook {

void about_screen(App& app) {
    app.screen().line("[Info] About is coming in a later version.");
}

}  // namespace numbrook
