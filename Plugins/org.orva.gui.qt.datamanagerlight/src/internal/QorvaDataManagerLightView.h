#ifndef QorvaDataManagerLightView_h
#define QorvaDataManagerLightView_h

#include "QorvaAbstractView.h"

#include <memory>

/** A minimal data manager for images: the image nodes added to the data storage in a list, "Load"
 *  to read files into the storage, "Remove" to take the selected image out of it, and a label
 *  naming the current image ("Current patient: "). Exactly the image of the current row is
 *  visible, every other listed image hidden: the list switches between loaded images. */
class QorvaDataManagerLightView : public QorvaAbstractView
{
  Q_OBJECT

public:
  static const QString ViewId;

  QorvaDataManagerLightView();
  ~QorvaDataManagerLightView() override;

  void SetFocus() override;

protected:
  void CreateViewControls(QWidget * parent) override;
  void NodeAdded(const orva::DataNode * node) override;
  void NodeChanged(const orva::DataNode * node) override;
  void NodeRemoved(const orva::DataNode * node) override;

protected slots:
  void on_DataItemList_currentRowChanged(int currentRow);
  void on_Remove_pressed();
  void on_Load_pressed();

private:
  /** Reads a file into the storage; a failure is logged and loading goes on. */
  void FileOpen(const char * fileName);
  /** The label, the remove button and the visibility of the listed images for the current row. */
  void ListSelectionChanged();
  /** The image of the current row visible, every other listed image hidden. */
  void ApplyVisibilityRule();
  /** Shows the storage's data in the render windows, leaving out nodes not meant for the box. */
  void GlobalReinit();

  struct Private;
  std::unique_ptr<Private> d;
};

#endif
