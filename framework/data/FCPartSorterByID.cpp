/*
 * Ranks two list elements by casting both to parts and comparing their sort keys; parts with equal
 * keys tie.
 */
#include "framework/data/FCPartSorterByID.h"

#include "framework/data/FCPart.h"

int32_t __FCPartSorterByID::Compare(__FCBase* a, __FCBase* b) {
  const FCPart* first = dynamic_cast<const FCPart*>(a);
  const FCPart* second = dynamic_cast<const FCPart*>(b);
  if (first == nullptr || second == nullptr) return 0;
  if (first->GetSortKey() < second->GetSortKey()) return -1;
  if (first->GetSortKey() > second->GetSortKey()) return 1;
  return 0;
}
