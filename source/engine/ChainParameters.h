#pragma once

// The 18 raw parameter values of one block, in parameter index order.
struct ChainParameters
{
    float power, input, threshold, ratio, attack, release, mix, output, tubeDrive,
          tubeCharacter, sidechainOn, externalSidechain, sidechainHPF, stereoLink,
          autoGain, autoRelease, transformer, softClipper;
};
