/*
 * Serves and opens named-pipe channels on the sequencer's loop. The server starts listening late,
 * on the first OuvrirCanal after Initialiser, then accepts through that listener and counts its
 * channels until FermerCanal gives the place back. Its access rights are parsed from SDDL text at
 * construction and reduced to one yes or no: whether the group may connect. The client makes a
 * single connection attempt per Initialiser and stores its result code.
 */
#include "comm/transport/PointDAttacheTubesNommes.h"

#include <algorithm>
#include <utility>

#include "comm/transport/SequenceurCommunication.h"
#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Format.h"
#include "framework/boucle/SequenceurOperationsOverlapped.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/reseau/CanauxOverlapped.h"

namespace ql {

namespace {

// The accounts that stand for the service's group on this system.
bool EstSidOuvrantLeGroupe(const std::string& ASid) {
  return ASid == "S-1-1-0"          // WD, everyone
         || ASid == "S-1-5-32-545"  // BU, the local users
         || ASid == "S-1-5-11"      // AU, the authenticated users
         || ASid == "S-1-5-4";      // IU, the interactive users
}

}  // namespace

// Reduces a whole access list to one answer. An entry counts only if its account is one of the
// four above and its mask is not zero. A refusal among them wins wherever it stands: allow S-1-1-0
// followed by deny S-1-5-11 gives false. With no matching entry the answer is false.
bool DroitsTubeOuvertsAuGroupe(const platform::TDescripteurSddl& ADroits) {
  if (!ADroits.AvecDacl) return false;
  // In Windows a null DACL grants everyone full access, whereas an empty one grants nothing and
  // falls through the loop to false.
  if (ADroits.DaclNulle) return true;
  bool ouvert = false;
  for (const platform::TEntreeSddl& entree : ADroits.Entrees) {
    if (!EstSidOuvrantLeGroupe(entree.Sid) || entree.Masque == 0) continue;
    if (entree.Refus) return false;
    ouvert = true;
  }
  return ouvert;
}

String NomTubeEnJson(const String& ANom) {
  String resultat;
  resultat.reserve(ANom.size() + 8);
  for (const char16_t c : ANom) {
    // Each backslash or quote gets a backslash in front: \\.\pipe\ql becomes \\\\.\\pipe\\ql.
    // Other characters pass unchanged.
    if (c == u'\\' || c == u'"') resultat += u'\\';
    resultat += c;
  }
  return resultat;
}

TPointDAttacheServeurTubesNommes::TPointDAttacheServeurTubesNommes(const String& ANom, uint32_t AModeOuverture,
                                                                   uint32_t AModeDonnees, uint32_t ANbInstancesMax,
                                                                   uint32_t ATailleTamponSortie,
                                                                   uint32_t ATailleTamponEntree,
                                                                   uint32_t ATimeoutParDefaut, const String& ASddl)
    : FNom(ANom),
      FModeOuverture(AModeOuverture),
      FModeDonnees(AModeDonnees),
      FNbInstancesMax(ANbInstancesMax),
      FTailleTamponSortie(ATailleTamponSortie),
      FTailleTamponEntree(ATailleTamponEntree),
      FTimeoutParDefaut(ATimeoutParDefaut) {
  // Empty text leaves FDroits unset, which OuvrirCanal treats as no group access.
  if (!ASddl.empty()) {
    const std::string sddl = StringVersUtf8(ASddl);
    FDroits = AppelerPlateforme([&] { return platform::LireSddl(sddl); });
  }
}

int32_t TPointDAttacheServeurTubesNommes::Initialiser(TSequenceurOperationsOverlapped& APortTerminaison) {
  RetenirPort(APortTerminaison);
  // Forgets an earlier listener without closing it, so Finaliser must come first on a restart.
  FEcoute = kCanalAucun;
  FNbInstances = 0;
  return platform::ERROR_SUCCESS;
}

int32_t TPointDAttacheServeurTubesNommes::Finaliser() {
  if (FEcoute == kCanalAucun || FBoucle == nullptr) return platform::ERROR_SUCCESS;
  const int32_t code = platform::FermerHandleCanal(*FBoucle, FEcoute);
  FEcoute = kCanalAucun;
  return code;
}

int32_t TPointDAttacheServeurTubesNommes::OuvrirCanal(TSequenceurOperationsOverlapped& APortTerminaison,
                                                      TOverlapped* AOverlapped, std::vector<uint8_t>&,
                                                      uint64_t& ACanal) {
  ACanal = kCanalAucun;
  RetenirPort(APortTerminaison);
  // With a maximum of 2 and both places taken, a third call returns ERROR_PIPE_BUSY until
  // FermerCanal lowers the count; kPipeUnlimitedInstances turns the limit off.
  if (FNbInstancesMax != kPipeUnlimitedInstances && FNbInstances >= FNbInstancesMax)
    return platform::ERROR_PIPE_BUSY;
  if (FEcoute == kCanalAucun) {
    // The first instance makes the name ours: one serving process at a
    // time, whatever the first-instance flag says.
    const platform::ModeTube mode = EstEnModeMessage() ? platform::ModeTube::Messages : platform::ModeTube::Octets;
    const bool accesGroupe = FDroits && DroitsTubeOuvertsAuGroupe(*FDroits);
    // A refused client goes to the journal of the sequencer's subscriber;
    // the sequencer, whose loop serves the pipe, outlives its listener.
    platform::TRefusPairTube refus;
    // Another kind of port leaves refus empty, and there is then no subscriber here to tell of a
    // refusal.
    if (auto* sequenceur = dynamic_cast<TSequenceurCommunication*>(&APortTerminaison)) {
      // The name is copied so that the callback, kept for later refusals, depends on the sequencer
      // and not on this object.
      refus = [sequenceur, nom = FNom](const platform::TPairTube& APair) {
        sequenceur->SignalerErreurPointDAttache(
            Format(PointDAttacheTubesNommes_RS_ClientRefuse, nom, APair.Processus, APair.Utilisateur, APair.Groupe));
      };
    }
    const int32_t code = platform::EcouterTube(*FBoucle, StringVersUtf8(FNom), mode, FTailleTamponSortie,
                                               FTailleTamponEntree, accesGroupe, FEcoute, std::move(refus));
    FModeOuverture &= ~kFileFlagFirstPipeInstance;
    if (code != platform::ERROR_SUCCESS) return code;
  }
  const int32_t code =
      platform::AccepterCanal(*FBoucle, FEcoute, ACanal, APortTerminaison.TerminaisonDe(AOverlapped));
  // The count follows the channel, not the code: a channel handed out with a non-zero code still
  // takes a place, which FermerCanal must give back.
  if (ACanal != kCanalAucun) ++FNbInstances;
  return code;
}

bool TPointDAttacheServeurTubesNommes::DecrireCanal(uint64_t ACanal, String& ADescription) {
  ADescription = Format(u"{\"type\":\"namedpipe\",\"role\":\"server\",\"name\":\"%0:s\",\"id\":\"CN_%1:d\"}",
                        NomTubeEnJson(FNom), ACanal);
  return true;
}

int32_t TPointDAttacheServeurTubesNommes::FermerCanal(uint64_t ACanal) {
  if (ACanal == kCanalAucun || FBoucle == nullptr) return platform::ERROR_SUCCESS;
  // The place is freed whatever the close then returns; the test keeps the count from passing
  // below zero.
  if (FNbInstances > 0) --FNbInstances;
  return TPointDAttacheCanaux::FermerCanal(ACanal);
}

TPointDAttacheClientTubeNomme::TPointDAttacheClientTubeNomme(const String& ANom, uint32_t AAccesDesire, uint32_t AMode)
    : FNom(ANom), FAccesDesire(AAccesDesire), FMode(AMode) {}

int32_t TPointDAttacheClientTubeNomme::Initialiser(TSequenceurOperationsOverlapped& APortTerminaison) {
  RetenirPort(APortTerminaison);
  FCanalOuvert = false;
  return platform::ERROR_SUCCESS;
}

int32_t TPointDAttacheClientTubeNomme::OuvrirCanal(TSequenceurOperationsOverlapped& APortTerminaison, TOverlapped*,
                                                   std::vector<uint8_t>&, uint64_t& ACanal) {
  ACanal = kCanalAucun;
  // Later calls succeed with kCanalAucun and leave FDernierCodeConnexion as the first attempt set
  // it.
  if (FCanalOuvert) return platform::ERROR_SUCCESS;
  FCanalOuvert = true;
  RetenirPort(APortTerminaison);
  const platform::ModeTube mode = EstEnModeMessage() ? platform::ModeTube::Messages : platform::ModeTube::Octets;
  // Unlike the TCP client, no completion is passed: the outcome comes back through the return code
  // and ACanal.
  const int32_t code = platform::ConnecterTube(*FBoucle, StringVersUtf8(FNom), mode, ACanal);
  FDernierCodeConnexion.store(code);
  return code;
}

bool TPointDAttacheClientTubeNomme::DecrireCanal(uint64_t ACanal, String& ADescription) {
  ADescription = Format(u"{\"type\":\"namedpipe\",\"role\":\"client\",\"name\":\"%0:s\",\"id\":\"CN_%1:d\"}",
                        NomTubeEnJson(FNom), ACanal);
  return true;
}

}  // namespace ql
