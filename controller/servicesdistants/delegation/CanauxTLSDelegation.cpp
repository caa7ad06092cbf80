/*
 * Keeps two things in step for the tunnelled channels: the TLS contexts, held by a manager built
 * on first use, and FDonneesDechiffrees, the plaintext they have yielded, filed under the same
 * usage numbers. Echanger feeds bytes in, moves plaintext to the buffer and returns the bytes to
 * send; Prendre hands the plaintext over and ends the channel. Two nested subscribers turn
 * disconnections and certificate changes into calls that drop both parts. There is no lock: the
 * operations check that they run on one sequence.
 */
#include "controller/servicesdistants/delegation/CanauxTLSDelegation.h"

#include <utility>

#include "comm/interlocuteurs/Interlocuteur.h"
#include "comm/tls/ContexteSecuriteTLS.h"
#include "controller/delegation/cadre/DelegationAuthentification.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/invocation/interlocuteurs/AbonneInterlocuteurSansEffet.h"

namespace ql {

// Hears of the callers' disconnections only (the end of an image's
// connection, or of the route to a caller); cut when the channels go.
class TCanauxTLSDelegation::TAbonneInterlocuteur : public TAbonneInterlocuteurSansEffet {
 public:
  explicit TAbonneInterlocuteur(TCanauxTLSDelegation* ACanaux) : FCanaux(ACanaux) {}
  void SurDeconnexion(const IPtr<IInterlocuteur>& AInterlocuteur) override {
    if (FCanaux != nullptr && AInterlocuteur) FCanaux->SurDeconnexionAppelant(AInterlocuteur->GetIdentifiantDistant());
  }
  // A caller reached through a channel that went away.
  void SurSuppressionIdentifiantImage(const TGUID& AIdentifiant) override {
    if (FCanaux != nullptr) FCanaux->SurDeconnexionAppelant(AIdentifiant);
  }
  // The back pointer does not own the channels. The subscriber is reference-counted and may
  // outlive them in someone else's hands, so it must be cut before they are destroyed.
  void Couper() { FCanaux = nullptr; }

 private:
  TCanauxTLSDelegation* FCanaux;
};

// Hears of the certificate's changes only; cut when the channels go.
class TCanauxTLSDelegation::TAbonneDelegationDAuthentification
    : public TImplemente<TObjetInterfacable, INotifDelegationDAuthentification> {
 public:
  explicit TAbonneDelegationDAuthentification(TCanauxTLSDelegation* ACanaux) : TImplemente(true), FCanaux(ACanaux) {}
  void SurModificationCertificat() override {
    if (FCanaux != nullptr) FCanaux->SurModificationCertificat();
  }
  // A change of parameters leaves the open channels alone, since the contexts are built from the
  // certificate and fixed requirements.
  void SurModificationParametres(const IPtr<IParametresDelegationAuthentification>& /*AParametres*/) override {}
  void Couper() { FCanaux = nullptr; }

 private:
  TCanauxTLSDelegation* FCanaux;
};

TCanauxTLSDelegation::TCanauxTLSDelegation(IPtr<IInterlocuteur> AInterlocuteur,
                                           IPtr<IGestionDelegationDAuthentification> ADelegation, String AProtocole,
                                           size_t ATailleMaxDechiffree)
    : FInterlocuteur(std::move(AInterlocuteur)),
      FDelegation(std::move(ADelegation)),
      FProtocole(std::move(AProtocole)),
      FTailleMaxDechiffree(ATailleMaxDechiffree),
      FAbonneInterlocuteur(Creer<TAbonneInterlocuteur>(this)),
      FAbonneDelegation(Creer<TAbonneDelegationDAuthentification>(this)) {
  // The subscriber list is reached through the concrete TInterlocuteur. With nil or another
  // implementation the cast gives null, nothing is subscribed, and disconnections are not heard.
  // Subscribing happens in the body, once the members are all initialised.
  if (auto* interlocuteur = dynamic_cast<TInterlocuteur*>(FInterlocuteur.Get()))
    interlocuteur->GetAbonnes()->AjouterAbonne(
        IPtr<IInterface>(static_cast<IAbonneInterlocuteur*>(FAbonneInterlocuteur.Get())));
  if (FDelegation) FDelegation->Abonner(IPtr<INotifDelegationDAuthentification>(FAbonneDelegation));
}

// Mirrors the constructor, with the same conversions so that the pointers withdrawn are the ones
// that were added. The cuts come last and cover any reference still held elsewhere.
TCanauxTLSDelegation::~TCanauxTLSDelegation() {
  if (auto* interlocuteur = dynamic_cast<TInterlocuteur*>(FInterlocuteur.Get()))
    interlocuteur->GetAbonnes()->RetirerAbonne(
        IPtr<IInterface>(static_cast<IAbonneInterlocuteur*>(FAbonneInterlocuteur.Get())));
  if (FDelegation) FDelegation->Desabonner(IPtr<INotifDelegationDAuthentification>(FAbonneDelegation));
  FAbonneInterlocuteur->Couper();
  FAbonneDelegation->Couper();
}

// After a certificate change has reset the manager, the next call here builds one from the new
// certificate. The reference returned is valid only until that reset, so it must not be kept
// between calls.
TGestionnaireContextesSecuriteTLS& TCanauxTLSDelegation::Gestionnaire() {
  if (!FGestionnaireTLS && FDelegation) {
    if (const IPtr<ICertificat> certificat = FDelegation->GetCertificat())
      FGestionnaireTLS = std::make_unique<TGestionnaireContextesSecuriteTLS>(
          CreerInfoIdentificationTLSServeur(certificat, false, kExigencesContexteSecuriteDelegation));
  }
  if (!FGestionnaireTLS) throw Exception(Format(CanauxTLSDelegation_RS_SansCertificat_S, FProtocole));
  return *FGestionnaireTLS;
}

// Context and plaintext go together, so that a released number leaves no bytes behind. Erasing a
// number that has no buffer does nothing.
void TCanauxTLSDelegation::Liberer(uint32_t AIdUsage) {
  if (FGestionnaireTLS) FGestionnaireTLS->LibererContexte(AIdUsage);
  FDonneesDechiffrees.erase(AIdUsage);
}

std::vector<uint8_t> TCanauxTLSDelegation::Echanger(const TGUID& AAppelant, const std::vector<uint8_t>& ADonnees,
                                                    uint32_t& AIdUsage) {
  QL_VERIFIER_SEQUENCE(FSequence);
  TGestionnaireContextesSecuriteTLS& gestionnaire = Gestionnaire();
  const bool nouveau = AIdUsage == 0;
  // Builds the exception without throwing it; the size shown is the bound that was passed, not the
  // size received.
  const auto tropGrand = [&](size_t ATaille) {
    return Exception(Format(CanauxTLSDelegation_RS_MessageTropGrand_SD, FProtocole, static_cast<int32_t>(ATaille)));
  };
  // The bound is inclusive: 65536 bytes are accepted and 65537 refused, before any of them reaches
  // a context.
  if (ADonnees.size() > kTailleMaxMessageEchangeTLS) {
    if (!nouveau) Liberer(AIdUsage);
    throw tropGrand(kTailleMaxMessageEchangeTLS);
  }
  // Tested for new channels only: a caller holding 4 is refused a fifth but can go on using those
  // it has.
  if (nouveau && gestionnaire.NombreContextes(AAppelant) >= kNombreMaxContextesTLSParAppelant)
    throw Exception(Format(CanauxTLSDelegation_RS_TropDeCanaux_SD, FProtocole,
                           static_cast<int32_t>(kNombreMaxContextesTLSParAppelant)));
  // Another caller's or an unknown number raises here, and nothing is
  // released.
  const IPtr<IContexteSecuriteTLS> contexte = gestionnaire.GetContexte(AAppelant, AIdUsage, true);
  // From here AIdUsage holds the channel's number, even for one just created, so any failure below
  // can release it. A stream interrupted midway could not be resumed.
  try {
    // An empty message is allowed: nothing is fed in, but pending plaintext and output are still
    // collected.
    if (!ADonnees.empty()) static_cast<void>(contexte->AjouterDonneesRecues(ADonnees));
    const std::vector<uint8_t> clair = contexte->ExtraireDonneesDechiffrees();
    // The first step creates the entry. The owner is stored beside the bytes because the map is
    // keyed by number alone and SurDeconnexionAppelant has to find entries by caller.
    TDonneesDechiffrees& entree = FDonneesDechiffrees[AIdUsage];
    entree.Proprietaire = AAppelant;
    std::vector<uint8_t>& recues = entree.Octets;
    // The total is tested before the bytes are added, so the buffer stays within the bound. With a
    // bound of 1000 and 900 bytes held, 100 more are accepted and 101 refused.
    if (recues.size() + clair.size() > FTailleMaxDechiffree) throw tropGrand(FTailleMaxDechiffree);
    recues.insert(recues.end(), clair.begin(), clair.end());
    std::vector<uint8_t> aEnvoyer = contexte->ExtraireDonneesAEnvoyer();
    if (aEnvoyer.size() > kTailleMaxMessageEchangeTLS) throw tropGrand(kTailleMaxMessageEchangeTLS);
    return aEnvoyer;
  } catch (...) {
    Liberer(AIdUsage);
    throw;
  }
}

std::vector<uint8_t> TCanauxTLSDelegation::Prendre(const TGUID& AAppelant, uint32_t AIdUsage) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // This must come first: it raises for a number that is not the caller's, before the indexing
  // below could take another caller's bytes or create an empty entry.
  const IPtr<IContexteSecuriteTLS> contexte = Gestionnaire().GetContexte(AAppelant, AIdUsage, false);
  std::vector<uint8_t> clair = std::move(FDonneesDechiffrees[AIdUsage].Octets);
  const std::vector<uint8_t> reste = contexte->ExtraireDonneesDechiffrees();
  // Both pieces of plaintext are already in locals, since this erases the buffer. Releasing before
  // the size test means that a refused result ends the channel too.
  Liberer(AIdUsage);
  if (clair.size() + reste.size() > FTailleMaxDechiffree)
    throw Exception(Format(CanauxTLSDelegation_RS_MessageTropGrand_SD, FProtocole,
                           static_cast<int32_t>(FTailleMaxDechiffree)));
  clair.insert(clair.end(), reste.begin(), reste.end());
  return clair;
}

void TCanauxTLSDelegation::SurDeconnexionAppelant(const TGUID& AIdAppelant) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Without a manager there is no plaintext either: entries are made only after Gestionnaire has
  // returned, and a certificate change clears both.
  if (!FGestionnaireTLS) return;
  FGestionnaireTLS->LibererContextes(AIdAppelant);
  std::erase_if(FDonneesDechiffrees, [&](const auto& AEntree) { return AEntree.second.Proprietaire == AIdAppelant; });
}

void TCanauxTLSDelegation::SurModificationCertificat() {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Channels under way end here, and their clients must start again with usage number 0. The
  // buffers have to go with the manager, or old plaintext could turn up under a number that the
  // next manager gives out again.
  FGestionnaireTLS.reset();
  FDonneesDechiffrees.clear();
}

}  // namespace ql
