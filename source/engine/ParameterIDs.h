/*
 * Names the eighteen parameters by their string IDs and lists them a second time in parameter
 * index order, so code that reads or subscribes to every parameter can walk one array. The order
 * of all must match the field order of ChainParameters, which is filled from it by position, and
 * count must equal the array's length.
 */
#pragma once

// Parameter IDs are stored by hosts and in preset files: never change one.
namespace ParameterIDs
{
    // Each string is also what a saved parameter child carries in its "id" property, and restoring
    // state matches children by it.
    inline constexpr const char* power             = "power";
    inline constexpr const char* input             = "input";
    inline constexpr const char* threshold         = "threshold";
    inline constexpr const char* ratio             = "ratio";
    inline constexpr const char* attack            = "attack";
    inline constexpr const char* release           = "release";
    inline constexpr const char* mix               = "mix";
    inline constexpr const char* output            = "output";
    inline constexpr const char* tubeDrive         = "tubeDrive";
    inline constexpr const char* tubeCharacter     = "tubeCharacter";
    inline constexpr const char* sidechainOn       = "sidechainOn";
    inline constexpr const char* externalSidechain = "externalSidechain";
    inline constexpr const char* sidechainHPF      = "sidechainHPF";
    inline constexpr const char* stereoLink        = "stereoLink";
    inline constexpr const char* autoGain          = "autoGain";
    inline constexpr const char* autoRelease       = "autoRelease";
    inline constexpr const char* transformer       = "transformer";
    inline constexpr const char* softClipper       = "softClipper";

    // Parameter index order.
    inline constexpr const char* all[] = { power, input, threshold, ratio, attack, release, mix, output,
                                           tubeDrive, tubeCharacter, sidechainOn, externalSidechain,
                                           sidechainHPF, stereoLink, autoGain, autoRelease, transformer,
                                           softClipper };
    // Written by hand, not derived from all: the raw-value cache and readParameters run only up to
    // count, while the listener loops walk the array itself.
    inline constexpr int count = 18;
}
