# The plug-in's own sources, shared by the plug-in and the programs that link its code.
# HALVEX_SIMD_LOOPS (set by the including file) adds the x86-64 SIMD stage loops.
set(HALVEX_SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/../source")

# The signal path alone: it takes JUCE's audio and DSP modules and xsimd, nothing else here.
set(HALVEX_DSP_SOURCES
    ${HALVEX_SOURCE_DIR}/dsp/TrimTables.h
    ${HALVEX_SOURCE_DIR}/dsp/TrimTables.cpp
    ${HALVEX_SOURCE_DIR}/dsp/VectorMath.h
    ${HALVEX_SOURCE_DIR}/dsp/CurveDispatch.h
    ${HALVEX_SOURCE_DIR}/dsp/TunedRate.h
    ${HALVEX_SOURCE_DIR}/dsp/DcBlocker.h
    ${HALVEX_SOURCE_DIR}/dsp/DcBlocker.cpp
    ${HALVEX_SOURCE_DIR}/dsp/StageKernels.h
    ${HALVEX_SOURCE_DIR}/dsp/StageLoops.h
    ${HALVEX_SOURCE_DIR}/dsp/StageLoopKernels.h
    ${HALVEX_SOURCE_DIR}/dsp/StageLoopsScalar.cpp
    ${HALVEX_SOURCE_DIR}/dsp/SimdPath.cpp
    ${HALVEX_SOURCE_DIR}/dsp/RateFilterLoops.h
    ${HALVEX_SOURCE_DIR}/dsp/RateFilterKernels.h
    ${HALVEX_SOURCE_DIR}/dsp/RateFilterLoopsScalar.cpp
    ${HALVEX_SOURCE_DIR}/dsp/HalfBandOversampler.h
    ${HALVEX_SOURCE_DIR}/dsp/HalfBandOversampler.cpp
    ${HALVEX_SOURCE_DIR}/dsp/StereoCrossover.h
    ${HALVEX_SOURCE_DIR}/dsp/StereoCrossover.cpp
    ${HALVEX_SOURCE_DIR}/dsp/ShapeAlgorithms.h
    ${HALVEX_SOURCE_DIR}/dsp/ShapeAlgorithms.cpp
    ${HALVEX_SOURCE_DIR}/dsp/SaturationAlgorithms.h
    ${HALVEX_SOURCE_DIR}/dsp/SaturationAlgorithms.cpp
    ${HALVEX_SOURCE_DIR}/dsp/WarpAlgorithms.h
    ${HALVEX_SOURCE_DIR}/dsp/WarpAlgorithms.cpp
    ${HALVEX_SOURCE_DIR}/dsp/AntiderivativeTable.h
    ${HALVEX_SOURCE_DIR}/dsp/Antiderivatives.h
    ${HALVEX_SOURCE_DIR}/dsp/Antiderivatives.cpp
    ${HALVEX_SOURCE_DIR}/dsp/AdaaStages.h
    ${HALVEX_SOURCE_DIR}/dsp/AdaaLoop.h
    ${HALVEX_SOURCE_DIR}/dsp/CircuitryModel.h
    ${HALVEX_SOURCE_DIR}/dsp/CircuitryModel.cpp
    ${HALVEX_SOURCE_DIR}/dsp/BandChain.h
    ${HALVEX_SOURCE_DIR}/dsp/BandAdaa.h
    ${HALVEX_SOURCE_DIR}/dsp/BandAdaa.cpp
    ${HALVEX_SOURCE_DIR}/dsp/BandChain.cpp
    ${HALVEX_SOURCE_DIR}/dsp/TransferSnapshot.h
    ${HALVEX_SOURCE_DIR}/dsp/BandSplitter.h
    ${HALVEX_SOURCE_DIR}/dsp/BandSplitter.cpp
    ${HALVEX_SOURCE_DIR}/dsp/Exciter.h
    ${HALVEX_SOURCE_DIR}/dsp/Exciter.cpp
    ${HALVEX_SOURCE_DIR}/dsp/BypassCrossfade.h
    ${HALVEX_SOURCE_DIR}/dsp/BypassCrossfade.cpp
    ${HALVEX_SOURCE_DIR}/dsp/CountedRamp.h
    ${HALVEX_SOURCE_DIR}/dsp/LevelMeter.h
    ${HALVEX_SOURCE_DIR}/dsp/LevelMeter.cpp
    ${HALVEX_SOURCE_DIR}/dsp/EnvelopeFollower.h
    ${HALVEX_SOURCE_DIR}/dsp/EnvelopeFollower.cpp
    ${HALVEX_SOURCE_DIR}/dsp/Lfo.h
    ${HALVEX_SOURCE_DIR}/dsp/Lfo.cpp
    ${HALVEX_SOURCE_DIR}/dsp/Modulation.h
    ${HALVEX_SOURCE_DIR}/dsp/Modulation.cpp
    ${HALVEX_SOURCE_DIR}/dsp/Engine.h
    ${HALVEX_SOURCE_DIR}/dsp/Engine.cpp
    ${HALVEX_SOURCE_DIR}/dsp/PinkNoise.h
    ${HALVEX_SOURCE_DIR}/dsp/AutoGainAnalyser.h
    ${HALVEX_SOURCE_DIR}/dsp/AutoGainAnalyser.cpp)

# The AVX2 stage loops are the only code built for AVX2; they run only on CPUs that have it.
# No FMA, so both paths round every product and sum alike (contraction is off everywhere).
# A source file's options hold in the folder that sets them: another folder building these
# sources sets them again.
set(HALVEX_AVX2_SOURCE ${HALVEX_SOURCE_DIR}/dsp/StageLoopsAvx2.cpp)
set(HALVEX_AVX2_OPTIONS -mavx2 -mno-fma)

if(HALVEX_SIMD_LOOPS)
    list(APPEND HALVEX_DSP_SOURCES
        ${HALVEX_SOURCE_DIR}/dsp/StageLoopsSse2.cpp ${HALVEX_SOURCE_DIR}/dsp/RateFilterLoopsSse2.cpp ${HALVEX_AVX2_SOURCE})
    set_source_files_properties(${HALVEX_AVX2_SOURCE} PROPERTIES COMPILE_OPTIONS "${HALVEX_AVX2_OPTIONS}")
endif()

# From the bottom up: each folder uses only those above it in this list.
set(HALVEX_SOURCES
    ${HALVEX_SOURCE_DIR}/state/ParameterIDs.h
    ${HALVEX_SOURCE_DIR}/state/Catalogue.h
    ${HALVEX_SOURCE_DIR}/state/ModulationIDs.h
    ${HALVEX_SOURCE_DIR}/state/ModulationCatalogue.h
    ${HALVEX_SOURCE_DIR}/state/StateXml.h
    ${HALVEX_SOURCE_DIR}/state/StateXml.cpp
    ${HALVEX_SOURCE_DIR}/state/StateVersion.h
    ${HALVEX_SOURCE_DIR}/state/StateVersion.cpp
    ${HALVEX_SOURCE_DIR}/state/StateRestore.h
    ${HALVEX_SOURCE_DIR}/state/StateRestore.cpp
    ${HALVEX_SOURCE_DIR}/state/StateRestorer.h
    ${HALVEX_SOURCE_DIR}/state/StateRestorer.cpp
    ${HALVEX_DSP_SOURCES}
    ${HALVEX_SOURCE_DIR}/look/Palette.h
    ${HALVEX_SOURCE_DIR}/look/HalvexKnobLookAndFeel.h
    ${HALVEX_SOURCE_DIR}/look/HalvexKnobLookAndFeel.cpp
    ${HALVEX_SOURCE_DIR}/look/SegmentMeterLookAndFeel.h
    ${HALVEX_SOURCE_DIR}/look/SegmentMeterLookAndFeel.cpp
    ${HALVEX_SOURCE_DIR}/look/ReadoutText.h
    ${HALVEX_SOURCE_DIR}/look/LevelMeterDisplay.h
    ${HALVEX_SOURCE_DIR}/look/LevelMeterDisplay.cpp
    ${HALVEX_SOURCE_DIR}/look/CRTComboBoxLookAndFeel.h
    ${HALVEX_SOURCE_DIR}/look/CRTComboBoxLookAndFeel.cpp
    ${HALVEX_SOURCE_DIR}/look/HalvexVisualizer.h
    ${HALVEX_SOURCE_DIR}/look/HalvexVisualizer.cpp
    ${HALVEX_SOURCE_DIR}/look/CRTDialogLookAndFeel.h
    ${HALVEX_SOURCE_DIR}/look/CRTDialogLookAndFeel.cpp
    ${HALVEX_SOURCE_DIR}/look/GlowButton.h
    ${HALVEX_SOURCE_DIR}/look/GlowButton.cpp
    ${HALVEX_SOURCE_DIR}/presets/PresetManager.h
    ${HALVEX_SOURCE_DIR}/presets/PresetManager.cpp
    ${HALVEX_SOURCE_DIR}/presets/FactoryPresets.h
    ${HALVEX_SOURCE_DIR}/presets/FactoryPresets.cpp
    ${HALVEX_SOURCE_DIR}/session/ParameterSnapshot.h
    ${HALVEX_SOURCE_DIR}/session/ParameterSnapshot.cpp
    ${HALVEX_SOURCE_DIR}/session/EditHistory.h
    ${HALVEX_SOURCE_DIR}/session/EditHistory.cpp
    ${HALVEX_SOURCE_DIR}/session/CompareSlots.h
    ${HALVEX_SOURCE_DIR}/session/CompareSlots.cpp
    ${HALVEX_SOURCE_DIR}/session/EditorSession.h
    ${HALVEX_SOURCE_DIR}/session/EditorSession.cpp
    ${HALVEX_SOURCE_DIR}/processor/ChoiceLists.h
    ${HALVEX_SOURCE_DIR}/processor/ModulationParameters.h
    ${HALVEX_SOURCE_DIR}/processor/ModulationParameters.cpp
    ${HALVEX_SOURCE_DIR}/processor/Parameters.h
    ${HALVEX_SOURCE_DIR}/processor/PendingParameters.h
    ${HALVEX_SOURCE_DIR}/processor/Parameters.cpp
    ${HALVEX_SOURCE_DIR}/processor/ParameterTexts.h
    ${HALVEX_SOURCE_DIR}/processor/ParameterTexts.cpp
    ${HALVEX_SOURCE_DIR}/processor/PluginProcessor.h
    ${HALVEX_SOURCE_DIR}/processor/PluginProcessor.cpp
    ${HALVEX_SOURCE_DIR}/processor/StatePersistence.cpp
    ${HALVEX_SOURCE_DIR}/processor/DetachableTicker.h
    ${HALVEX_SOURCE_DIR}/processor/AutoGainWorker.h
    ${HALVEX_SOURCE_DIR}/processor/AutoGainWorker.cpp
    ${HALVEX_SOURCE_DIR}/processor/ParameterResetter.h
    ${HALVEX_SOURCE_DIR}/processor/SwitchParameter.h
    ${HALVEX_SOURCE_DIR}/editor/ControlSlider.h
    ${HALVEX_SOURCE_DIR}/editor/ControlSlider.cpp
    ${HALVEX_SOURCE_DIR}/editor/LimitedKnob.h
    ${HALVEX_SOURCE_DIR}/editor/LimitedKnob.cpp
    ${HALVEX_SOURCE_DIR}/editor/EditorArtwork.h
    ${HALVEX_SOURCE_DIR}/editor/EditorArtwork.cpp
    ${HALVEX_SOURCE_DIR}/editor/BandPanel.h
    ${HALVEX_SOURCE_DIR}/editor/BandPanel.cpp
    ${HALVEX_SOURCE_DIR}/editor/CentrePanel.h
    ${HALVEX_SOURCE_DIR}/editor/CentrePanel.cpp
    ${HALVEX_SOURCE_DIR}/editor/TransferProbe.h
    ${HALVEX_SOURCE_DIR}/editor/TransferProbe.cpp
    ${HALVEX_SOURCE_DIR}/editor/PixelText.h
    ${HALVEX_SOURCE_DIR}/editor/PixelText.cpp
    ${HALVEX_SOURCE_DIR}/editor/ValueReadout.h
    ${HALVEX_SOURCE_DIR}/editor/ValueReadout.cpp
    ${HALVEX_SOURCE_DIR}/editor/CRTDialogWindow.h
    ${HALVEX_SOURCE_DIR}/editor/CRTDialogWindow.cpp
    ${HALVEX_SOURCE_DIR}/editor/SavePrompt.h
    ${HALVEX_SOURCE_DIR}/editor/SavePrompt.cpp
    ${HALVEX_SOURCE_DIR}/editor/ReplacePrompt.h
    ${HALVEX_SOURCE_DIR}/editor/ReplacePrompt.cpp
    ${HALVEX_SOURCE_DIR}/editor/PresetManagerComponent.h
    ${HALVEX_SOURCE_DIR}/editor/PresetManagerComponent.cpp
    ${HALVEX_SOURCE_DIR}/editor/ModPage.h
    ${HALVEX_SOURCE_DIR}/editor/ModPage.cpp
    ${HALVEX_SOURCE_DIR}/editor/ModulationRings.h
    ${HALVEX_SOURCE_DIR}/editor/ModulationRings.cpp
    ${HALVEX_SOURCE_DIR}/editor/SessionButtons.h
    ${HALVEX_SOURCE_DIR}/editor/SessionButtons.cpp
    ${HALVEX_SOURCE_DIR}/editor/EditorSurface.h
    ${HALVEX_SOURCE_DIR}/editor/EditorSurface.cpp
    ${HALVEX_SOURCE_DIR}/editor/ParameterWatcher.h
    ${HALVEX_SOURCE_DIR}/editor/ParameterBindings.h
    ${HALVEX_SOURCE_DIR}/editor/ParameterBindings.cpp
    ${HALVEX_SOURCE_DIR}/editor/OversamplingSelector.h
    ${HALVEX_SOURCE_DIR}/editor/OversamplingSelector.cpp
    ${HALVEX_SOURCE_DIR}/editor/PluginEditor.h
    ${HALVEX_SOURCE_DIR}/editor/PluginEditor.cpp)
