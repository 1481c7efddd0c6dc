/*
 * Keeps a stack of living Answerers and gives each dialog to the top one, or to `show` when the
 * stack is empty.
 */
#include "orvaModalDialogs.h"

#include <QDialog>

#include <algorithm>
#include <vector>

namespace orva
{

namespace
{
std::vector<ModalDialogs::Answerer *> & Answerers()
{
  static std::vector<ModalDialogs::Answerer *> answerers;
  return answerers;
}
} // namespace

ModalDialogs::Answerer::Answerer(std::function<int(QDialog &)> answer)
  : m_Answer(std::move(answer))
{
  Answerers().push_back(this);
}

ModalDialogs::Answerer::~Answerer()
{
  std::vector<Answerer *> & answerers = Answerers();
  // Removed by value, as answerers need not be destroyed in reverse order.
  answerers.erase(std::remove(answerers.begin(), answerers.end(), this), answerers.end());
}

int ModalDialogs::Exec(QDialog & dialog, const std::function<int()> & show)
{
  std::vector<Answerer *> & answerers = Answerers();
  if (answerers.empty())
  {
    return show();
  }
  Answerer * answerer = answerers.back();
  answerers.pop_back();
  // A destructor does this, so that the answerer returns to the stack even if its answer throws.
  struct PutBack
  {
    Answerer * answerer;
    ~PutBack() { Answerers().push_back(answerer); }
  } putBack{ answerer };
  ++answerer->m_Count;
  const int result = answerer->m_Answer(dialog);
  // The answer alone does not reach dialog.result(), so it is stored there too.
  dialog.setResult(result);
  return result;
}

} // namespace orva
