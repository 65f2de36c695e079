/*
 * Holds the fixed table of factory presets and a lookup by name. Each row's braces follow
 * FactoryPreset's member order, so a column that moves or is added in the struct shifts every
 * value in these rows.
 */
#include "FactoryPresets.h"

#include <cstring>

namespace FactoryPresets
{
    // These make the four switch columns readable as on and off.
    constexpr bool on = true, off = false;

    // name, input, threshold, ratio, attack, release, mix, tubeDrive, tubeCharacter,
    // sidechainHPF, stereoLink, autoGain, autoRelease, transformer, softClipper
    const std::array<FactoryPreset, 12> all { {
        { "Vocal Glue",       3.0f, -24.0f, 4.0f, 18.0f, 280.0f,  94.0f, 26.0f, 1, 110.0f, 100.0f, off, on,  off, on  },
        { "Vocal Presence",   4.5f, -19.0f, 4.0f, 10.0f, 170.0f,  92.0f, 32.0f, 2, 135.0f,  92.0f, off, off, off, on  },
        { "Drum Smash",       8.0f, -26.0f, 8.0f,  3.5f, 120.0f,  72.0f, 46.0f, 3, 170.0f,  92.0f, off, on,  on,  on  },
        { "Drum Glue",        5.0f, -20.0f, 4.0f, 24.0f, 260.0f,  86.0f, 28.0f, 1, 150.0f, 100.0f, off, on,  on,  on  },
        { "Bass Thickener",   6.0f, -18.0f, 4.0f, 22.0f, 380.0f,  92.0f, 40.0f, 2,  70.0f,  96.0f, off, on,  on,  on  },
        { "Mix Bus Glue",     2.0f, -18.0f, 2.0f, 28.0f, 320.0f,  96.0f, 22.0f, 1, 150.0f, 100.0f, off, on,  on,  off },
        { "Master Warmth",    1.0f, -16.0f, 2.0f, 32.0f, 420.0f,  95.0f, 20.0f, 0, 160.0f, 100.0f, off, on,  on,  off },
        { "Acoustic Control", 1.5f, -21.0f, 2.0f, 18.0f, 220.0f,  88.0f, 18.0f, 0, 125.0f,  88.0f, off, off, off, off },
        { "Guitar Sustain",   5.0f, -25.0f, 4.0f, 12.0f, 360.0f,  94.0f, 34.0f, 2,  95.0f, 100.0f, off, on,  on,  on  },
        { "Parallel Punch",   7.0f, -27.0f, 8.0f,  4.0f, 150.0f,  52.0f, 36.0f, 3, 170.0f,  88.0f, off, on,  off, on  },
        { "Smooth Leveling",  2.5f, -23.0f, 4.0f, 16.0f, 480.0f,  94.0f, 24.0f, 1, 140.0f, 100.0f, on,  on,  off, off },
        { "Tube Density",     4.0f, -17.0f, 4.0f, 14.0f, 260.0f, 100.0f, 50.0f, 3, 120.0f, 100.0f, off, off, on,  on  },
    } };

    // This is a linear scan with exact, case-sensitive strcmp. The first match is returned, so a
    // duplicate name would hide later rows. name must be a non-null, NUL-terminated string.
    const FactoryPreset* find (const char* name) noexcept
    {
        for (const auto& preset : all)
            if (std::strcmp (preset.name, name) == 0)
                return &preset;

        return nullptr;
    }
}
