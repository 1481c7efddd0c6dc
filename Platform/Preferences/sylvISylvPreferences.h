#ifndef sylvISylvPreferences_h
#define sylvISylvPreferences_h

#include "sylvIPreferences.h"

namespace sylv
{

/** A preferences node that tells listeners about its changes. */
class ISylvPreferences : public virtual IPreferences
{
public:
  sylvObjectMacro(sylv::ISylvPreferences)

    /** One key that changed; a null text stands for "absent" (before adding, after removing). */
    struct ChangeEvent
  {
    const ISylvPreferences * source;
    QString property;
    QString oldValue;
    QString newValue;
  };

  /** Sent at once for every key whose value changes (Put with another value, Remove, Clear). */
  Message1<const ChangeEvent &> OnPropertyChanged;

  /** Sent once per Flush for each node whose keys changed since the previous flush, after the
   *  file was written. */
  Message1<const ISylvPreferences *> OnChanged;
};

} // namespace sylv

#endif
