#pragma once
// One CT range of the rendering engine: where it lies in the engine's CT window, how
// opaque it is and its colour. Each of the engine's four materials keeps its values in
// the settings (section "RangeParams", entry "0" to "3"): read when the material is
// made, written back when it goes.

#include <QString>

namespace lumivol {

class material {
public:
    explicit material(int index);
    virtual ~material();
    material(const material&) = delete;
    material& operator=(const material&) = delete;

    // "%d\n%f\n%f\n%f\n%f\n%f\n%f": Active, Red, Green, Blue, Low, High, Opacity, with a
    // full stop as decimal mark whatever the user's locale.
    QString FormatRangeParams() const;
    // Reads the text that FormatRangeParams makes. A text with fewer than seven lines
    // (or nothing numeric) leaves the missing values at those of the built-in row.
    void ReadRangeParams(const QString& text);
    // The built-in row of this index.
    void SetDefaultRange();

    float Opacity = 0;
    int Index = 0;
    int Active = 0;
    float Low = 0;
    float High = 0;
    float Red = 0;
    float Green = 0;
    float Blue = 0;
};

}  // namespace lumivol
