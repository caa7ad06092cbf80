/*
 * Carries the part of a TCP communicant that serves both ends: it owns an endpoint, switches it on
 * and off, hands it outgoing messages and turns its callbacks into calls on the subscriber.
 * Control goes down through Activer, Desactiver and EnvoyerDonnees, and comes back up through the
 * lambdas set by LierEvenements. The subscriber is held both here and in the endpoint, and
 * SetAbonne keeps the two equal. Without a subscriber the object still works and the notifications
 * are dropped.
 */
#include "comm/tcp/VclClientServeur.h"

#include <utility>

#include "data/netdonnees/I_ArretCommunicationNecessaire.h"
#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Format.h"
#include "platform/base/ErreurPlateforme.h"

namespace ql {

TQLClientServeur::TQLClientServeur(IPtr<IInformationApplication> AInformation,
                                   std::unique_ptr<TCommunicationTcp> ACommunication)
    : TImplemente(true), FCommunication(std::move(ACommunication)), FInformation(std::move(AInformation)) {
  if (FInformation) {
    FCommunication->FNomApplication = FInformation->NomApplication(0, 0);
    FCommunication->FGenreProduit = FInformation->Produit();
    FCommunication->FGenreApplication = FInformation->GenreApplication();
  }
  // The class name is spelled out because an override in a derived class cannot run from this
  // constructor: a derived class with handlers of its own binds them once it is constructed
  // itself.
  TQLClientServeur::LierEvenements();
}

TQLClientServeur::~TQLClientServeur() {
  // The owner hears nothing more: the endpoint goes with its connections.
  FAbonne = nullptr;
  FCommunication->FAbonneCommunication = nullptr;
  // An exception leaving a destructor would end the process, so a failure to switch off is dropped
  // here.
  try {
    FCommunication->Desactiver();
  } catch (const std::exception&) {
  }
}

bool TQLClientServeur::EstActif() { return FCommunication->Actif(); }

void TQLClientServeur::SetActif(bool AValeur) {
  if (AValeur == EstActif()) return;
  if (AValeur)
    Activer();
  else
    Desactiver();
}

void TQLClientServeur::SetAbonne(IPtr<IAbonneCommunication> AAbonne) {
  FAbonne = std::move(AAbonne);
  FCommunication->FAbonneCommunication = FAbonne;
}

void TQLClientServeur::LierEvenements() {
  TCommunicationTcp& c = *FCommunication;
  c.FSurConnexion = [this](TCommunicationTcp& AEmetteur, TypeIdentConnexion AIdent, TypeIdentConnexion AServeur) {
    SurConnexion(AEmetteur, AIdent, AServeur);
  };
  c.FSurDeconnexion = [this](TypeIdentConnexion AIdent) { SurDeconnexion(AIdent); };
  c.FSurCommunicationPrete = [this](TypeIdentConnexion ALocal, TypeIdentConnexion ADirect, int32_t ADonnees,
                                    int32_t AControleur) { SurCommunicationPrete(ALocal, ADirect, ADonnees, AControleur); };
  c.FSurErreurSocket = [this](TypeIdentConnexion AIdent, platform::TGenreErreurSocketTcp AGenre, int32_t& ACode) {
    SurErreurSocket(AIdent, AGenre, ACode);
  };
  c.FAbonneCommunication = FAbonne;
}

TErreurSocketSignalee TQLClientServeur::DecrireErreurSocket(platform::TGenreErreurSocketTcp AGenre, int32_t ACode) {
  using platform::TGenreErreurSocketTcp;
  const String message = MessageSystemeErreur(ACode);
  TErreurSocketSignalee erreur;
  switch (AGenre) {
    case TGenreErreurSocketTcp::Envoi:
      erreur.Texte = Format(VclClientServeur_RS_EchecEnvoi_DS, ACode, message);
      break;
    case TGenreErreurSocketTcp::Reception:
      erreur.Texte = Format(VclClientServeur_RS_EchecReception_DS, ACode, message);
      break;
    case TGenreErreurSocketTcp::Connexion:
      erreur.Texte = Format(VclClientServeur_RS_EchecConnexion_DS, ACode, message);
      break;
    case TGenreErreurSocketTcp::Deconnexion:
      erreur.Texte = Format(VclClientServeur_RS_Deconnexion_DS, ACode, message);
      break;
    default:
      erreur.Texte =
          Format(VclClientServeur_RS_ErreurCommunicationTcp_DDS, static_cast<int32_t>(AGenre), ACode, message);
      break;
  }
  const bool rompue = ACode == platform::WSAECONNABORTED || ACode == platform::WSAECONNRESET;
  const bool graveSiPasRompue = AGenre == TGenreErreurSocketTcp::Envoi || AGenre == TGenreErreurSocketTcp::Reception ||
                                AGenre == TGenreErreurSocketTcp::Deconnexion;
  // A reception failing with 10054 gives 0, since the peer merely went away; the same failure with
  // another code gives 1. A failed connection attempt gives 0 whatever its code.
  erreur.Gravite = graveSiPasRompue && !rompue ? 1 : 0;
  return erreur;
}

void TQLClientServeur::SurErreurSocket(TypeIdentConnexion AIdent, platform::TGenreErreurSocketTcp AGenre,
                                       int32_t& ACode) {
  if (FAbonne) {
    const TErreurSocketSignalee erreur = DecrireErreurSocket(AGenre, ACode);
    FAbonne->TraiterErreur(static_cast<uint32_t>(AIdent), erreur.Texte, erreur.Gravite);
  }
  // The code is a reference to the endpoint's own FCodeErreur, so clearing it here clears the
  // endpoint's error, even when no subscriber was there to hear of it.
  ACode = 0;
}

void TQLClientServeur::Activer() {
  const bool etaitActif = EstActif();
  try {
    if (!etaitActif) FCommunication->Activer();
    if (FAbonne && !etaitActif && EstActif()) FAbonne->TraiterActivation();
  } catch (...) {
    // A subscriber that throws from TraiterActivation also undoes the activation. A second failure
    // while switching off is swallowed, so that the caller receives the first one.
    try {
      Desactiver();
    } catch (...) {
    }
    throw;
  }
}

void TQLClientServeur::Desactiver() {
  // Read before the endpoint goes off: afterwards it could no longer tell a real stop from a call
  // on an inactive object, which must notify nobody.
  const bool etaitActif = EstActif();
  if (etaitActif) FCommunication->Desactiver();
  try {
    if (FAbonne && etaitActif) FAbonne->TraiterDesactivation();
  } catch (const std::exception&) {
  }
}

void TQLClientServeur::EnvoyerDonnees(int32_t AIdent, const std::vector<uint8_t>& ADonnees, int32_t AIdEchange) {
  if (AIdent == 0 || AIdent == kIdentConnexionCanalAttache) return;
  if (!EstActif()) {
    if (FAbonne)
      FAbonne->TraiterErreur(static_cast<uint32_t>(AIdent),
                             ChargerChaineRessource(VclClientServeur_RS_EnvoiImpossibleInactif), 0);
    return;
  }
  try {
    FCommunication->EnvoyerOrdreReseau(AIdent, ADonnees);
  } catch (const Exception& e) {
    if (FAbonne) FAbonne->TraiterErreur(static_cast<uint32_t>(AIdent), e.Message(), 0);
  }
  if (!FAbonne) return;
  // Sending can itself bring the endpoint down, hence this second test. An exchange number of 0
  // asks for no acknowledgement.
  if (!EstActif())
    FAbonne->TraiterErreur(static_cast<uint32_t>(AIdent), ChargerChaineRessource(VclClientServeur_RS_DesactiveDurantEnvoi),
                           0);
  else if (AIdEchange != 0)
    FAbonne->TraiterEnvoiDonnees(static_cast<uint32_t>(AIdent), AIdEchange);
}

void TQLClientServeur::FermerCanal(int32_t AIdent, const String& ARaison, int32_t AGravite) {
  // Only the report is made here, and only for a reason that is not empty; nothing is closed.
  if (!ARaison.empty() && FAbonne) FAbonne->TraiterErreur(static_cast<uint32_t>(AIdent), ARaison, AGravite);
}

void TQLClientServeur::SurDeconnexion(TypeIdentConnexion AIdent) {
  if (!FAbonne) return;
  // Identifier 0 means that the connection ended before it had one, so there is no channel to
  // close and an error is reported instead.
  if (AIdent != 0)
    FAbonne->TraiterFermetureCanal(static_cast<uint32_t>(AIdent));
  else
    FAbonne->TraiterErreur(0, ChargerChaineRessource(VclClientServeur_RS_CanalOuvertFermeAussitot), 0);
}

bool TQLClientServeur::GererOrdreReseau(TCommunicationTcp&, TypeIdentConnexion AIdent, std::vector<uint8_t>& ADonnees) {
  if (!FAbonne) return false;
  FAbonne->TraiterReceptionDonnees(static_cast<uint32_t>(AIdent), ADonnees);
  return true;
}

bool TQLClientServeur::ExigeArretCommunication(const std::exception& AException) {
  // A cross-cast: the exception's dynamic type may also implement IInterface, and the result is
  // null when it does not.
  const auto* interfacable = dynamic_cast<const IInterface*>(&AException);
  IPtr<IArretCommunicationNecessaire> arret;
  return Supports<IArretCommunicationNecessaire>(const_cast<IInterface*>(interfacable), arret);
}

}  // namespace ql
