#include "PanelImages.h"

#include "BinaryData.h"

namespace PanelImages
{
    namespace
    {
        const char* resourceName (Role role)
        {
            switch (role)
            {
                case Role::buttonPlate:     return "button_plate_png";
                case Role::panelBackground: return "panel_background_png";
                case Role::firstLeverOff:   return "lever_a_off_png";
                case Role::firstLeverOn:    return "lever_a_on_png";
                case Role::secondLeverOff:  return "lever_b_off_png";
                case Role::secondLeverOn:   return "lever_b_on_png";
                case Role::knobFilmstrip:   return "knob_filmstrip_png";
                case Role::meterLit:        return "meter_lit_png";
                case Role::meterUnlit:      return "meter_unlit_png";
            }
            return "";
        }
    }

    juce::Image get (Role role)
    {
        int size = 0;
        const auto* data = BinaryData::getNamedResource (resourceName (role), size);

        if (data == nullptr || size <= 0)
            return {};

        return juce::ImageCache::getFromMemory (data, size);
    }
}
