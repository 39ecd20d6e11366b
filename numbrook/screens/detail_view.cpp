#include "numbrook/screens/detail_view.hpp"

namespace numbrook {

void detail_view(App& app) {
    app.screen().line("[Info] Detail info is coming in a later version.");
}

}  // namespace numbrook
