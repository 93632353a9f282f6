// The series loader's side of opening a folder.

#include "lumivol/dialogs/LumivolDlg.h"

#include "lumivol/app/LumivolApp.h"
#include "lumivol/dialogs/DialogStrings.h"
#include "lumivol/dicom/DicomSeries.h"
#include "lumivol/view/ViewGeometry.h"
#include "platform/MessageBoxService.h"
#include "platform/SystemMemory.h"

namespace lumivol {

bool CLumivolDlg::LoadSeries(VolumeDescription& volume)
{
    CDicomSeries series(m_view.DataFolder);
    series.Owner = this;
    if (series.Count < 1 || series.VolumeBytes == 0)
        return false;
    // A volume the machine cannot hold is refused before anything is allocated: the
    // program goes on with nothing loaded.
    const int64_t memory = platform::physicalMemoryBytes();
    if (memory > 0 && BytesToShow(series.Columns, series.Rows, series.Count) > memory) {
        platform::messageBoxes().show(dialogString(IDS_NO_MEMORY_FOR_DATASET), dialogString(IDS_LUMIVOL_ERROR),
                                      platform::kMbOk);
        return false;
    }
    // The series is read without the HU offset, which then moves the values read as a
    // change in the setup window does: a folder opens with the values its session showed.
    series.HuOffset = 0;
    if (!series.LoadSlices(m_app))
        return false;
    volume = {series.Columns,
              series.Rows,
              series.Count,
              series.Spacing1,
              series.Spacing2,
              series.Thickness,
              int16_t(series.Range.minimum),
              int16_t(series.Range.maximum)};
    const StoreValues store{m_app.Slices, series.Count, int64_t(series.Columns) * series.Rows};
    m_view.geometry.HuOffset = ApplyFolderOffset(store, volume);
    return true;
}

}  // namespace lumivol
