// The command reader and writer of a database object: turns a modification
// command into bytes for journalling and broadcasting, and plays the blocks
// of command bytes the process receives on its copy of the base.
//
// Blocks are played in arrival order. While updates are locked, and while a
// block is being played (a subscriber or a command receiving another block),
// a block waits in the buffered list; a block that meets an open transaction
// waits, whole, in the kept-back list until the transaction ends. The work
// stream is empty between operations and holds the block being played, from
// before its subscribers are told until after they are told it was played,
// so it also tells that a call is re-entrant. One thread (the base's) uses
// it.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "data/format/NetFormatter.h"
#include "data/netdonnees/CommandeModification.h"
#include "data/netdonnees/NetException.h"
#include "framework/base/Exception.h"
#include "framework/base/Flux.h"

namespace ql {

class TGestionnaireInvocateursMultiples;

class TLectureEcritureCommandesModifications {
 public:
  using TBloc = std::vector<uint8_t>;

  // AContexte is given to the net formatter (the base being read is found
  // in it under kNomContexteNetBase).
  explicit TLectureEcritureCommandesModifications(const IPtr<IContexteSerialisation>& AContexte);
  TLectureEcritureCommandesModifications(const TLectureEcritureCommandesModifications&) = delete;
  TLectureEcritureCommandesModifications& operator=(const TLectureEcritureCommandesModifications&) = delete;

  // The command's bytes (one "CMD" block) and its actions. The work stream
  // is left empty, also on failure; while a block is being played the
  // command is written apart, leaving that block untouched.
  TypeCommandeSerialisee SerialiserCommande(TCommandeModification& ACommande);

  // Plays a block of commands, first the blocks still waiting, then those
  // received meanwhile. AGestionnaireEvenement (may be none) reaches the
  // subscribers of IAbonneExecutionCommandesSurClient; AEstEmetteur tells
  // whether this process made the commands. A block meeting an open
  // transaction waits; any other failure raises EExceptionArretClientNecessaire
  // carrying an error with its message: the copy of the base can no longer
  // follow.
  void LireCommandes(const TBloc& AFluxCommandes, TGestionnaireInvocateursMultiples* AGestionnaireEvenement,
                     bool AEstEmetteur);
  void VerrouillerMAJ() { FMajVerrouillee = true; }
  // Plays the buffered blocks without their notification commands, then
  // unlocks. A block meeting an open transaction stays buffered.
  void DeverrouillerMAJ(TGestionnaireInvocateursMultiples* AGestionnaireEvenement);
  // Plays the kept-back blocks, then the buffered ones (those only while
  // updates are unlocked). Nothing while a block is being played: the
  // waiting blocks go with the next one.
  void ExecuterCommandesNonTraiteesCarTransaction(TGestionnaireInvocateursMultiples* AGestionnaireEvenement);

  bool MajVerrouillee() const { return FMajVerrouillee; }
  const std::deque<TBloc>& GetBufferCommandes() const { return FBufferCommandes; }
  const std::deque<TBloc>& GetBufferCommandesNonJoueesCarTransaction() const {
    return FBufferCommandesNonJoueesCarTransaction;
  }
  // True while a block is being played.
  bool EnCoursDeJeu() { return FStreamTravail.GetSize() != 0; }

 private:
  // Plays one block: the subscribers told before and after, each command
  // read and executed (notification commands dropped when
  // ASauterNotifications), the work stream emptied.
  void JouerBloc(const TBloc& ABloc, TGestionnaireInvocateursMultiples* AGestionnaireEvenement, bool AEstEmetteur,
                 bool ASauterNotifications);
  // Plays the blocks of AListe from its front, each removed once played, so
  // that blocks received meanwhile are played in the same pass and a failure
  // leaves the failing block and those after it.
  void JouerListe(std::deque<TBloc>& AListe, TGestionnaireInvocateursMultiples* AGestionnaireEvenement,
                  bool ASauterNotifications);
  void JouerEnAttente(TGestionnaireInvocateursMultiples* AGestionnaireEvenement);
  // Any failure but a transaction's becomes EExceptionArretClientNecessaire.
  template <class F>
  void ArretClientSurEchec(F&& AJouer);

  IPtr<IContexteSerialisation> FContexteSerialisation;
  TMemoryStream FStreamTravail;
  TNetFormatter FNetFormatter;
  bool FMajVerrouillee = false;
  std::deque<TBloc> FBufferCommandes;
  std::deque<TBloc> FBufferCommandesNonJoueesCarTransaction;
};

}  // namespace ql
