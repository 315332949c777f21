// Palettes a platform theme gives the program besides Qt's light one, every role the window and
// its boxes draw with set as the theme sets it (see "Dark and high-contrast desktops" in
// docs/accessibility.md).
#pragma once

#include <QColor>
#include <QPalette>

struct ThemeColours
{
    QColor window, windowText, base, text, button, buttonText, highlight, highlightedText;
};

// The shades of the buttons' bevels follow from the button's colour, as Qt makes them.
inline QPalette PaletteOf(const ThemeColours &colours)
{
    QPalette palette(colours.button, colours.window);
    palette.setColor(QPalette::WindowText, colours.windowText);
    palette.setColor(QPalette::Base, colours.base);
    palette.setColor(QPalette::AlternateBase, colours.base);
    palette.setColor(QPalette::Text, colours.text);
    palette.setColor(QPalette::PlaceholderText, colours.text);
    palette.setColor(QPalette::ButtonText, colours.buttonText);
    palette.setColor(QPalette::Highlight, colours.highlight);
    palette.setColor(QPalette::HighlightedText, colours.highlightedText);
    palette.setColor(QPalette::ToolTipBase, colours.base);
    palette.setColor(QPalette::ToolTipText, colours.text);
    return palette;
}

// Qt's own dark palette, which Qt 6.4's GTK and desktop portal themes give under a dark GTK theme
// or GNOME's dark style.
inline QPalette DarkPalette()
{
    return PaletteOf(
        {"#323232", "#f0f0f0", "#242424", "#f0f0f0", "#323232", "#f0f0f0", "#308cc6", "#f0f0f0"});
}

// KDE's Breeze Dark, as Qt's KDE theme reads it from kdeglobals.
inline QPalette BreezeDarkPalette()
{
    return PaletteOf(
        {"#31363b", "#eff0f1", "#232629", "#eff0f1", "#31363b", "#eff0f1", "#3daee9", "#eff0f1"});
}

// White on black, the focus and the selection in yellow, as a colour scheme of KDE's or qt6ct's
// sets it.
inline QPalette HighContrastPalette()
{
    return PaletteOf(
        {"#000000", "#ffffff", "#000000", "#ffffff", "#000000", "#ffffff", "#ffff00", "#000000"});
}
