#pragma once

// The side panel of cropping: the frame's size, aspect presets, the landscape / portrait button,
// the shield's look, an output size that stays hidden unless a crop request brings one, and OK,
// Cancel and Reset. It owns the crop frame tool and the crop tool (the loaded image and the last
// applied crop request) and turns the frame into a crop request for its host.
//
// The host stores each loaded image in cropTool().sourcePlane, resets its current option and
// calls cropAspectInit; execCropTool starts cropping on an image window, and after downTool the
// host calls downCropTool, which ends cropping unless the frame is refused. The panel chooses an
// aspect preset of "Without restriction" for the frame tool too, so that a ratio chosen earlier
// does not stay in force unseen. GUI thread only.

#include "crop/croptool.h"
#include "crop/croptransform.h"

#include <QtCore/QPointF>
#include <QtWidgets/QWidget>

#include <memory>

class Ui_CropToolUIClass;
class QDoubleSpinBox;

namespace Nuvra::DataView {
class ImageWindow;
}

namespace Nuvra {

class CropToolUI : public QWidget
{
    Q_OBJECT

public:
    // The aspect list's fixed entries; the presets start after a separator.
    enum eAspect : int { AspectFree = 0, AspectCustom = 1, AspectOriginal = 2, AspectFirstPreset = 4 };
    enum eUnit : int { UnitPixel = 0, UnitInch = 1, UnitCentimeter = 2 };
    // A frame side below this many pixels cannot be cropped to.
    static constexpr int MinimumCropSide = 5;
    static constexpr int FreeMaximumSide = 30000;
    static constexpr int FallbackMaximumSide = 1000;
    static constexpr double BytesPerMegapixel = 1048576;
    static constexpr double CentimetresPerInch = 2.54;
    static constexpr int OpacityRepeatMs = 200;
    static constexpr int RotateButtonSide = 22;
    static constexpr double StartFrame = 0.95;

    explicit CropToolUI(QWidget* parent = nullptr);
    ~CropToolUI() override;

    // A new image of `size`; `limit` megapixels for a fixed output size (0: none).
    void cropAspectInit(const SizeT<int>& size, double limit);
    void execCropTool(DataView::ImageWindow* window, bool okEnabled);
    // Reads the frame into `option`. False when the frame is refused (its message shown) and
    // cropping goes on; `accept` turns false when the frame is the current crop.
    bool downCropTool(bool& accept, s_CropOption& option);
    void OnStyleChanged();

    CropTool& cropTool() noexcept { return m_cropTool; }
    CropTransform& frameTool() noexcept { return m_frameTool; }
    Ui_CropToolUIClass& form() const { return *ui; }
    bool landscape() const noexcept { return m_landscape; }
    const SizeT<int>& outputSize() const noexcept { return m_outputSize; }
    const SizeT<int>& maximumSize() const noexcept { return m_maxSize; }

public Q_SLOTS:
    void setOkEnabled(bool enabled);

Q_SIGNALS:
    void downTool(bool accept);

private Q_SLOTS:
    void Retranslate();
    void my_btnCropOk_clicked();
    void my_btnCropCancel_clicked();
    void my_btnCropReset_clicked();
    void my_btnAspRotate_clicked();
    void my_optCropUpdated();
    void cropZoomChanged(QPointF size, bool rotated);

private:
    void initBoxRanges(double ratio);
    double cropAspectVal() const;
    void cropAspectScan(double ratio);
    void fillAspectList();
    void fillUnitList();
    void setBoxValue(QDoubleSpinBox* box, double value);
    void setBoxesEnabled(bool enabled);
    void setAspectIndex(int index);
    void swapBoxes(bool values);
    void showMaxSize();
    double unitFactor() const;
    SizeT<int> fixedOutputSize() const;
    void connectCropping();
    void disconnectCropping();

    std::unique_ptr<Ui_CropToolUIClass> ui;
    CropTool m_cropTool;
    CropTransform m_frameTool;
    SizeT<int> m_imageSize { 0, 0 };
    bool m_landscape = false;
    double m_sizeLimit = 0;
    SizeT<int> m_maxSize { FallbackMaximumSide, FallbackMaximumSide };
    SizeT<int> m_outputSize { 0, 0 };
    std::vector<QMetaObject::Connection> m_croppingConnections;
};

} // namespace Nuvra
