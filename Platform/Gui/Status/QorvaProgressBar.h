/*
 * Declares the widget that is both a Qt widget and a receiver of the shared progress count.
 */
#ifndef QorvaProgressBar_h
#define QorvaProgressBar_h

#include "orvaProgressBar.h"

#include <QWidget>

class QProgressBar;

/** Shows orva::ProgressBar's progress: visible while work is going on, hidden otherwise. */
class QorvaProgressBar : public QWidget, public orva::ProgressBarImplementation
{
  Q_OBJECT

public:
  explicit QorvaProgressBar(QWidget * parent = nullptr, const char * name = nullptr);
  ~QorvaProgressBar() override;

  /* Called by orva::ProgressBar on registration and on each update; a total of 0 hides the widget. */
  void SetProgress(unsigned int done, unsigned int total) override;
  void SetPercentageVisible(bool visible) override;

  QProgressBar * GetProgressBar() const { return m_ProgressBar; }

private:
  /* A child of this widget, so Qt deletes it. */
  QProgressBar * m_ProgressBar;
};

#endif
