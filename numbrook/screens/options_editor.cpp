#include "numbrook/screens/options_editor.hpp"

namespace numbrook {

void options_editor(App& app) {
    app.screen().line("[Info] Options is coming in a later version.");
}

}  // namespace numbrook
