#ifndef zorbXnatChildPositions_h
#define zorbXnatChildPositions_h

#include <QList>
#include <QString>
#include <QVector>

class zorbXnatObject;

/** What a child is matched by: its id, and its name when the id is empty (else no name). */
struct zorbXnatChildKey
{
  QString id;
  QString name;
};

/** Where the children of an object stand, by id and, for children without id, by name: what
 *  `zorbXnatObject::addAll` matches thousands of new children against. Each key leads to a chain
 *  of positions (the places of one object in the list, usually one). Two open-addressing tables
 *  in one block each, no allocation per child. The keys are copies taken when a chain is filed,
 *  never read from the children: the present children are known by the keys the caller copied
 *  from them (on its own thread, when the placing runs on a worker while the event loop may
 *  delete those children). */
class zorbXnatChildPositions
{
public:
  /** The key of each child of `children`, in order. */
  static QVector<zorbXnatChildKey> keysOf(const QList<zorbXnatObject *> & children);

  /** Files the present children by their keys `keys` (one per position), with room for
   *  `expected` more. */
  zorbXnatChildPositions(const QVector<zorbXnatChildKey> & keys, int expected);

  /** Takes out the chain of the children without id named `name` and, when `id` is not empty,
   *  the chain of those with that id; returns the first position of both together (-1: none). */
  int take(const QString & id, const QString & name);
  /** Whether any child without id is filed (else `take` needs no name). */
  bool hasChildrenWithoutId() const;
  /** Files the chain that starts at `first` under the key of the child now in its places: `id`
   *  and, when the id is empty, `name`. */
  void file(int first, const QString & id, const QString & name);
  /** A chain of the one position `position`. */
  int single(int position);
  /** The position after `position` in its chain; -1 at the end. */
  int next(int position) const;

private:
  struct Slot
  {
    int first = Empty;
    uint hash = 0;
  };
  enum
  {
    Empty = -1,
    Removed = -2
  };

  /** The key of the chain that starts at `position` in the table of ids or of names. */
  QString keyAt(int position, bool byName) const;
  /** The slot of `key`, or else the free slot where it would go (-1 when `find` only). */
  int slotOf(const QVector<Slot> & table, bool byName, const QString & key, uint hash, bool find) const;
  int takeChain(QVector<Slot> & table, bool byName, const QString & key);
  void fileChain(QVector<Slot> & table, bool byName, const QString & key, int first);
  /** The chain `second` after the chain `first`. */
  int join(int first, int second);

  QVector<zorbXnatChildKey> m_Keys; // by the first position of each filed chain
  QVector<Slot> m_ById;
  QVector<Slot> m_ByName; // made when the first child without id is filed
  int m_Capacity;
  int m_WithoutId = 0;
  QVector<int> m_Next;
};

#endif
