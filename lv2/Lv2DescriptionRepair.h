#pragma once

#include "Lv2DescriptionFacts.h"

#include <stdexcept>
#include <string>

// The framework's LV2 helper describes the plug-in in dsp.ttl, and three things it writes
// there are not true of its own wrapper:
// - it marks the ports of a bus that is disabled by default lv2:connectionOptional, but the
//   wrapper copies from every audio input in run() without looking for a missing buffer,
//   so a host that leaves such a port unconnected crashes the plug-in;
// - it gives a list entry the normalised position as its rdf:value, while a host sends and
//   the wrapper reads values in the parameter's own units;
// - it does not say which inputs are a sidechain, so hosts take them for main inputs.
// `apply` puts these right against what the plug-in itself says and leaves every other
// byte as the framework wrote it; applied again it changes nothing.
namespace Lv2DescriptionRepair
{
    struct Unexpected : std::runtime_error
    {
        using std::runtime_error::runtime_error;
    };

    // Throws Unexpected, naming the place, when the description does not have the shape
    // this repair knows or does not agree with the facts (a list with other labels, a
    // parameter or sidechain group it lacks), so a build never ships a description that
    // was only half put right.
    std::string apply (const std::string& dspTtl, const Lv2DescriptionFacts& facts);
}
