// TimeHandler: a holder of three number settings that layouts fill in.
#pragma once

#include "engine/component.hpp"

namespace game {

// Three number settings for layouts; no behaviour reads them.
class TimeHandler : public engine::Component {
  public:
    static constexpr std::string_view type_name = "TimeHandler";
    static void describe(engine::Reflect<TimeHandler>& r) {
        r.field("f_Seconds", &TimeHandler::f_Seconds)
            .field("f_Munites", &TimeHandler::f_Munites)
            .field("f_Miliseconds", &TimeHandler::f_Miliseconds);
    }

    float f_Seconds = 50;
    float f_Munites = 0;
    float f_Miliseconds = 0;
};

} // namespace game
