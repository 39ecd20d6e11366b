#include "numbrook/screens/update_check.hpp"

namespace numbrook {

void update_check_screen(App& app) {
    app.screen().line("[Info] Check for Update is coming in a later version.");
}

}  // namespace numbrook
