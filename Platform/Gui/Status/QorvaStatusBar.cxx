/*
 * Passes the process's status messages on to a QStatusBar. The object makes itself the
 * implementation of orva::StatusBar when it is built and withdraws when it is destroyed; in
 * between, each message sets the bar's text colour along with its text.
 */
#include "QorvaStatusBar.h"

#include <QApplication>
#include <QStatusBar>

QorvaStatusBar::QorvaStatusBar(QStatusBar * instance)
  : QObject(instance)
  , m_StatusBar(instance)
{
  orva::StatusBar::GetInstance()->SetImplementation(this);
}

QorvaStatusBar::~QorvaStatusBar()
{
  // A later object may have taken over as implementation; clearing without this test would cut
  // that one off.
  if (orva::StatusBar::GetInstance()->GetImplementation() == this)
  {
    orva::StatusBar::GetInstance()->SetImplementation(nullptr);
  }
}

void QorvaStatusBar::DisplayText(const char * text, int timeoutMs)
{
  if (m_StatusBar)
  {
    // An earlier error or warning may have left its colour on the bar, and Clear does not remove
    // it.
    m_StatusBar->setStyleSheet(QString());
    m_StatusBar->showMessage(QString::fromUtf8(text), timeoutMs);
  }
}

void QorvaStatusBar::DisplayErrorText(const char * text)
{
  if (m_StatusBar)
  {
    m_StatusBar->setStyleSheet(QStringLiteral("QStatusBar { color: #c00000; }"));
    // Without a timeout the error stays until another message replaces it or the bar is cleared.
    m_StatusBar->showMessage(QString::fromUtf8(text));
  }
}

void QorvaStatusBar::DisplayWarningText(const char * text, int timeoutMs)
{
  if (m_StatusBar)
  {
    m_StatusBar->setStyleSheet(QStringLiteral("QStatusBar { color: #b06000; }"));
    m_StatusBar->showMessage(QString::fromUtf8(text), timeoutMs);
  }
}

void QorvaStatusBar::DisplayGreyValueText(const char * text)
{
  DisplayText(text, 0);
}

void QorvaStatusBar::Clear()
{
  if (m_StatusBar)
  {
    m_StatusBar->clearMessage();
  }
}

void QorvaStatusBar::SetSizeGripEnabled(bool enable)
{
  if (m_StatusBar)
  {
    m_StatusBar->setSizeGripEnabled(enable);
  }
}
