// The transactional side of a NetBase database object, as its transactions
// and its command writers see it: what the base's transactions (IBaseTrans)
// see, plus the interlocutor the base serves through, the journal of its
// commands and the write of the whole base to its file.
#pragma once

#include <vector>

#include "data/bases/I_BaseTrans.h"
#include "framework/objets/Interface.h"

namespace ql {

struct TypeCommandeSerialisee;

struct INetBaseTrans : virtual IBaseTrans {
  static constexpr TGUID IID = QL_GUID("{A4E1C27B-95D3-4F60-8B2A-3E7D1C05F9B8}");

  // Journalling is suspended now (by the base's kind, or a simulation).
  virtual bool JournalisationSuspendue() = 0;
  // Counted requests to serve through the base interlocutor rather than the
  // session's; a release without request does nothing.
  virtual void ForcerInterlocuteurBase() = 0;
  virtual void LibererInterlocuteurBase() = 0;
  // Writes ACommandes to the file's journal (when writing is active or
  // AForcer) and broadcasts them (when writing is active); nothing for an
  // empty array.
  virtual void JournaliserCommandes(const std::vector<TypeCommandeSerialisee>& ACommandes, bool AForcer) = 0;
  // Writes the whole base to its own file (which leaves it without journal);
  // a failed write raises EExceptionEcritureFichier.
  virtual void EnregistrerBase() = 0;
  // Plays the received commands held back while a transaction was open.
  virtual void ExecuterCommandesDifferees() = 0;
};

}  // namespace ql
