#ifndef DaroBreastUS_h
#define DaroBreastUS_h

#include "QorvaAbstractView.h"

#include "ui_DaroBreastUSControls.h"

#include <itkImage.h>
#include <itkMapContainer.h>

/** The breast ultrasound view. "RGB To Gray" turns the selected colour image of an ultrasound
 *  scanner into a grey (luminance) image cut down to the scanner's image area, in the same data
 *  node; "Export" writes the storage's images as case folders (DaroCaseExport). */
class DaroBreastUS : public QorvaAbstractView
{
  Q_OBJECT

public:
  static const QString ViewId;

  /** The scanner models: the indices of the device selector's entries. */
  enum DeviceType
  {
    HitachiAloka = 0,
    Supersonic = 1
  };

  /** The scanner's image area: largest and smallest x and y in physical coordinates of its
   *  images (millimetres). */
  struct ImageBounds
  {
    double MaxX = 0.0;
    double MaxY = 0.0;
    double MinX = 0.0;
    double MinY = 0.0;
  };

  using DeviceBoundsTable = itk::MapContainer<DeviceType, ImageBounds>;
  using GreyImageType = itk::Image<unsigned char, 3>;

  DaroBreastUS();
  ~DaroBreastUS() override;
  void SetFocus() override;

  /** The part of `image` inside `bounds`: from the voxel nearest to (MinX, MinY, 0) up to, not
   *  including, the voxel nearest to (MaxX, MaxY, 0), one slice deep. Prints the region's start
   *  and size on standard output. Null, with a message on standard error, when a corner lies
   *  outside the image or the area is empty at the image's geometry. */
  static GreyImageType::Pointer CropToDeviceBounds(const GreyImageType * image, const ImageBounds & bounds);

  /** The image areas of the two scanner models. */
  static DeviceBoundsTable::Pointer CreateDeviceBoundsTable();

protected slots:
  void RGBToGray();
  void Export();

protected:
  void CreateViewControls(QWidget * parent) override;
  void OnSelectionChanged(sylv::IWorkbenchPart::Pointer part, const QList<orva::DataNode::Pointer> & nodes) override;

private:
  Ui::DaroBreastUSControls m_Controls;
  DeviceBoundsTable::Pointer m_DeviceBounds;
};

#endif
