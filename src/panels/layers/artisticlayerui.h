#pragma once

#include "document/layers/artisticlayer.h"
#include "document/layers/layerbuffers.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <memory>

class Ui_ArtisticLayerUIClass;

namespace Nuvra::Document {

class WorkSpace;

// The property panel of an artistic layer's colour background: on or off, its opacity, its two
// colours and the transition between them. Every change regenerates the layer's raster inside the
// transaction that start opens; accept(true) keeps the edits as one undo step when they changed
// something, anything else rolls them back, and so does a panel destroyed while still editing.
// GUI thread only.
class ArtisticLayerUI : public QWidget
{
    Q_OBJECT

public:
    explicit ArtisticLayerUI(const ArtisticLayer* layer, QWidget* parent = nullptr);
    ~ArtisticLayerUI() override;

public slots:
    void start(Nuvra::Document::WorkSpace* workSpace);
    void accept(bool apply);

protected slots:
    void parameterChanged();
    void Retranslate();

private:
    bool IsEditing() const;

    std::unique_ptr<Ui_ArtisticLayerUIClass> ui;
    unsigned layerId = 0;
    LayerBufferMgr buffers;
    QPointer<WorkSpace> workSpace;
    ArtisticLayer::sDataHolder* holder = nullptr;
    bool changed = false;
    bool transactionOpen = false;

    int backType = 0;
    float textureScale = 1.0f;
    float textureRough = 0.0f;
    float colorOpacity = 1.0f;
    DataStorage::ColorExchange backColor1;
    DataStorage::ColorExchange backColor2;
    float colorTrans = 0.5f;
};

} // namespace Nuvra::Document
