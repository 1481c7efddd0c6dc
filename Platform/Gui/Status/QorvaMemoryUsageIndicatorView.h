#ifndef QorvaMemoryUsageIndicatorView_h
#define QorvaMemoryUsageIndicatorView_h

#include <QWidget>

class QLabel;

/** The memory the workbench uses, for the status bar: "<used> (<share of the machine's memory>)"
 *  beside a coloured mark (green below half of the machine's memory, orange below 65 %, red
 *  above), refreshed every second. */
class QorvaMemoryUsageIndicatorView : public QWidget
{
  Q_OBJECT

public:
  explicit QorvaMemoryUsageIndicatorView(QWidget * parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~QorvaMemoryUsageIndicatorView() override;

  QString GetText() const;
  /** Reads the figures and shows them (the timer calls it). */
  void UpdateMemoryUsage();

  /** "512 KB", "34.2 MB", "1.50 GB". */
  static QString FormatSize(double bytes);

private:
  QLabel * m_Mark;
  QLabel * m_Label;
};

#endif
