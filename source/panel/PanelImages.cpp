/*
 * Maps each panel role to the bytes of one compiled-in PNG and decodes it through the framework's
 * image cache. resourceFor picks the data pointer and size, and get rejects an empty resource and
 * otherwise returns the cached image, so repeated calls for one role decode it only once.
 */
#include "PanelImages.h"

#include "BinaryData.h"

namespace PanelImages
{
    namespace
    {
        struct Resource
        {
            const char* data;
            int size;
        };

        Resource resourceFor (Role role)
        {
            switch (role)
            {
                case Role::buttonPlate:     return { BinaryData::button_plate_png,     BinaryData::button_plate_pngSize };
                case Role::panelBackground: return { BinaryData::panel_background_png, BinaryData::panel_background_pngSize };
                case Role::firstLeverOff:   return { BinaryData::lever_a_off_png,      BinaryData::lever_a_off_pngSize };
                case Role::firstLeverOn:    return { BinaryData::lever_a_on_png,       BinaryData::lever_a_on_pngSize };
                case Role::secondLeverOff:  return { BinaryData::lever_b_off_png,      BinaryData::lever_b_off_pngSize };
                case Role::secondLeverOn:   return { BinaryData::lever_b_on_png,       BinaryData::lever_b_on_pngSize };
                case Role::knobFilmstrip:   return { BinaryData::knob_filmstrip_png,   BinaryData::knob_filmstrip_pngSize };
                case Role::meterLit:        return { BinaryData::meter_lit_png,        BinaryData::meter_lit_pngSize };
                case Role::meterUnlit:      return { BinaryData::meter_unlit_png,      BinaryData::meter_unlit_pngSize };
            }
            // Reached only by a Role value outside the listed ones; the null pointer makes get
            // return an empty image.
            return { nullptr, 0 };
        }
    }

    juce::Image get (Role role)
    {
        const auto resource = resourceFor (role);

        // An empty resource returns an empty image instead of attempting a decode.
        if (resource.data == nullptr || resource.size <= 0)
            return {};

        // The cache keys the decoded image on the data's address, so every request
        // for the same picture returns the same shared image.
        return juce::ImageCache::getFromMemory (resource.data, resource.size);
    }
}
