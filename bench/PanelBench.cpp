// How long the control panel takes to open and to repaint.
//
//   PanelOpenColdCache   constructing a panel when no panel is open and the image
//                        cache is empty: the nine pictures are decoded
//   PanelOpenWarmCache   constructing a second panel while one is open: the
//                        pictures come from the cache, nothing is decoded
//   PanelRepaint         one full repaint of a 1200 × 692 panel, children included,
//                        into an image with the software renderer

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/PluginProcessor.h"
#include "panel/KelvorGUI.h"

namespace
{
    constexpr int panelWidth = 1200;
    constexpr int panelHeight = 692;

    void PanelOpenColdCache (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI gui;
        KelvorCompressorAudioProcessor processor;

        for (auto _ : state)
        {
            state.PauseTiming();
            juce::ImageCache::releaseUnusedImages();
            state.ResumeTiming();

            auto panel = std::make_unique<KelvorGUI> (processor);
            benchmark::DoNotOptimize (panel.get());

            state.PauseTiming();
            panel.reset();
            state.ResumeTiming();
        }
    }

    void PanelOpenWarmCache (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI gui;
        KelvorCompressorAudioProcessor firstProcessor, secondProcessor;
        KelvorGUI firstPanel (firstProcessor);

        for (auto _ : state)
        {
            auto panel = std::make_unique<KelvorGUI> (secondProcessor);
            benchmark::DoNotOptimize (panel.get());

            state.PauseTiming();
            panel.reset();
            state.ResumeTiming();
        }
    }

    void PanelRepaint (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI gui;
        KelvorCompressorAudioProcessor processor;
        processor.inPeakL = 0.5f;
        processor.outPeakL = 0.25f;

        KelvorGUI panel (processor);
        panel.setSize (panelWidth, panelHeight);

        juce::Image image (juce::Image::ARGB, panelWidth, panelHeight, true, juce::SoftwareImageType());

        for (auto _ : state)
        {
            juce::Graphics g (image);
            panel.paintEntireComponent (g, true);
            benchmark::ClobberMemory();
        }

        state.counters["frames_per_s"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate);
    }
}

BENCHMARK (PanelOpenColdCache)->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK (PanelOpenWarmCache)->Unit (benchmark::kMillisecond);
BENCHMARK (PanelRepaint)->Unit (benchmark::kMillisecond);

// Google Benchmark's usual main, declared weak: when another benchmark file of the
// program brings its own (BENCHMARK_MAIN), that one is used instead.
__attribute__ ((weak)) int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

