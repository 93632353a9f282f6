/*
 * Hands out the colour picker in force: the service that was set, or else a desktop one that wraps
 * Qt's modal colour dialog.
 */
#include "platform/widgets/ColorPicker.h"

#include <QColorDialog>

namespace platform {

namespace {

class DesktopColorPicker : public ColorPickerService {
public:
    ColorChoice pickColor(QWidget* owner, const QColor& initial) override
    {
        const QColor colour = QColorDialog::getColor(initial, owner);
        // getColor() gives an invalid colour on cancel, which the default ColorChoice reports as
        // Cancelled.
        if (!colour.isValid())
            return {};
        return {ColorChoice::Outcome::Chosen, colour};
    }
};

ColorPickerService* g_service = nullptr;

}  // namespace

ColorPickerService& colorPicker()
{
    static DesktopColorPicker desktop;
    return g_service ? *g_service : desktop;
}

void setColorPickerService(ColorPickerService* service)
{
    g_service = service;
}

}  // namespace platform
