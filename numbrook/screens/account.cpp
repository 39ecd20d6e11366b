#include "numbrook/screens/account.hpp"

namespace numbrook {

void account_screen(App& app) {
    app.screen().line("[Info] Account is coming in a later version.");
}

}  // namespace numbrook
