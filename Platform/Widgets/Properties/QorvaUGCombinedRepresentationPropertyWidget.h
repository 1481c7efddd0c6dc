#ifndef QorvaUGCombinedRepresentationPropertyWidget_h
#define QorvaUGCombinedRepresentationPropertyWidget_h

#include "orvaBoolProperty.h"
#include "orvaGridRepresentationProperty.h"
#include "orvaGridVolumeMapperProperty.h"

#include <QComboBox>

#include <memory>

namespace orva
{
class PropertyWatch;
}

/** One combo box for the three properties that together say how an unstructured grid is drawn:
 *  its representations ("Points", "Wireframe", "Surface") followed by its volume renderers
 *  ("Volume (Ray Cast)", "Volume (Projected Tetrahedra)", "Volume (ZSweep)"). Choosing a
 *  representation sets the grid representation and switches volume rendering off; choosing a
 *  volume renderer sets the volume mapper and switches volume rendering on. The current item
 *  follows the three properties; items of a missing property are left out (the volume items need
 *  both the mapper and the switch). activated(int) signals the user's choices. Without properties
 *  the box is empty and disabled; none of them is kept alive by the widget. */
class QorvaUGCombinedRepresentationPropertyWidget : public QComboBox
{
  Q_OBJECT

public:
  explicit QorvaUGCombinedRepresentationPropertyWidget(QWidget * parent = nullptr);
  ~QorvaUGCombinedRepresentationPropertyWidget() override;

  /** Binds the box (each may be null). */
  void SetProperty(orva::GridRepresentationProperty * representation, orva::GridVolumeMapperProperty * mapper,
                   orva::BoolProperty * volume);

private:
  void Show();
  void OnActivated(int index);
  std::unique_ptr<orva::PropertyWatch> Watch(orva::BaseProperty * property);

  orva::GridRepresentationProperty * m_Representation = nullptr;
  orva::GridVolumeMapperProperty * m_Mapper = nullptr;
  orva::BoolProperty * m_Volume = nullptr;
  std::unique_ptr<orva::PropertyWatch> m_Watches[3];
};

#endif
