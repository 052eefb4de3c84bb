# The artwork and the pixel font, compiled into the plug-in as BinaryData. The PNGs are drawn by
# tools/artwork and committed; the build only embeds them.
set(HALVEX_RESOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/../resources")

set(HALVEX_ASSET_FILES
    "${HALVEX_RESOURCE_DIR}/Background.png"
    "${HALVEX_RESOURCE_DIR}/LeftStripe.png"
    "${HALVEX_RESOURCE_DIR}/RightStripe.png"
    "${HALVEX_RESOURCE_DIR}/HalvexNameLabel.png"
    "${HALVEX_RESOURCE_DIR}/HalvexLogoOnly.png"
    "${HALVEX_RESOURCE_DIR}/Shaper.png"
    "${HALVEX_RESOURCE_DIR}/Warper.png"
    "${HALVEX_RESOURCE_DIR}/Warmer.png"
    "${HALVEX_RESOURCE_DIR}/CircuitryLabel.png"
    "${HALVEX_RESOURCE_DIR}/MixLabel.png"
    "${HALVEX_RESOURCE_DIR}/OutputLabel.png"
    "${HALVEX_RESOURCE_DIR}/BandLinkButton.png"
    "${HALVEX_RESOURCE_DIR}/TLabel.png"
    "${HALVEX_RESOURCE_DIR}/Blabel.png"
    "${HALVEX_RESOURCE_DIR}/MLabel.png"
    "${HALVEX_RESOURCE_DIR}/SLabel.png"
    "${HALVEX_RESOURCE_DIR}/LLabel.png"
    "${HALVEX_RESOURCE_DIR}/RLabel.png"
    "${HALVEX_RESOURCE_DIR}/KnobCenter.png"
    "${HALVEX_RESOURCE_DIR}/Knob Gradation True White.png"
    "${HALVEX_RESOURCE_DIR}/PressStart2P-Regular.ttf")

juce_add_binary_data(HalvexAssets NAMESPACE BinaryData SOURCES ${HALVEX_ASSET_FILES})
set_target_properties(HalvexAssets PROPERTIES POSITION_INDEPENDENT_CODE ON)

# JUCE's generator only watches its list of file names; regenerate when a picture changes too.
add_custom_command(
    OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_HalvexAssets/JuceLibraryCode/BinaryData1.cpp"
    APPEND
    DEPENDS ${HALVEX_ASSET_FILES})
