/*
 * Gives the activation and deactivation errors their reactions and their serialised form. The side
 * that asked for the transition calls GererErreur, which may show the message, relax one check in
 * the context or name a settings page; true means ask again with that context. Serialiser and
 * Deserialiser call the base class first and then handle their own fields, so both must keep the
 * same order. A static object registers the classes' meta-information before any of them is used
 * by name.
 */
#include "comm/administration/ErreursActivationDesactivationServeur.h"

#include "framework/application/Type_GenreApplicationQuorlane.h"
#include "framework/base/Format.h"
#include "framework/boucle/BouclePrincipale.h"
#include "framework/configuration/I_PileGestionMessageSimple.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "framework/serialisation/MetaInfo.h"

namespace ql {

namespace {

// The answer of the simple-message facility to AMessage asked as
// PoserQuestion asks it; "no" off the main thread or without a facility
// (where PoserQuestion answers "yes"), so that nothing is confirmed that
// nobody saw.
int32_t PoserQuestionConfirmee(StringView AMessage, StringView ATitre) {
  // The answer 0 differs from a yes for the caller, so a stop requested from another thread is
  // declined without asking.
  if (!TBouclePrincipale::EstThreadPrincipal()) return 0;
  const IPtr<IPileGestionMessageSimple> pile =
      TSingletonDictionnaireExtensions::GetDictionnaireExtensions().Get<IPileGestionMessageSimple>(true);
  return pile ? pile->AfficherMessage(1, AMessage, ATitre, kGenreMessageQuestion, kBoutonsMessageOuiNon, nullptr, 0,
                                      1, 0, 0)
              : 0;
}

// The constructor runs during static initialisation, through the constant defined at the end of
// the struct. A class added to this family needs its own line here, as each one is declared
// separately, bases included.
struct TInitialisationErreursActivationDesactivationServeur {
  TInitialisationErreursActivationDesactivationServeur() {
    QL_DECLARER_META_INFO_CLASSE(EErreurActivationDesactivationServeur);
    QL_DECLARER_META_INFO_CLASSE(EErreurActivationServeur);
    QL_DECLARER_META_INFO_CLASSE(EErreurDesactivationServeur);
    QL_DECLARER_META_INFO_CLASSE(EErreurRecuperableActivationServeur);
    QL_DECLARER_META_INFO_CLASSE(EErreurNonRecuperableActivationServeur);
    QL_DECLARER_META_INFO_CLASSE(EErreurRecuperableDesactivationServeur);
    QL_DECLARER_META_INFO_CLASSE(EErreurNonRecuperableDesactivationServeur);
    QL_DECLARER_META_INFO_CLASSE(EErreurMiseEnServiceServeurDeconnecteDuControleur);
    QL_DECLARER_META_INFO_CLASSE(EErreurMiseEnServiceEmplacementBaseInaproprie);
    QL_DECLARER_META_INFO_CLASSE(EErreurMiseEnServiceMauvaisParamertesSauvegardeArchivage);
    QL_DECLARER_META_INFO_CLASSE(EErreurMiseEnServiceEmplacementSauvegardeEnLectureSeule);
    QL_DECLARER_META_INFO_CLASSE(EErreurMiseEnServiceEmplacementArchivageEnLectureSeule);
    QL_DECLARER_META_INFO_CLASSE(EErreurMiseEnServiceBaseNonChargee);
    QL_DECLARER_META_INFO_CLASSE(EErreurMiseEnServiceFichierInaccessible);
    QL_DECLARER_META_INFO_CLASSE(EErreurMiseEnServiceBaseNonSauvee);
    QL_DECLARER_META_INFO_CLASSE(EErreurMiseEnServiceFichiersBaseInvalides);
    QL_DECLARER_META_INFO_CLASSE(EErreurMiseEnServiceFormatFichierInconnu);
    QL_DECLARER_META_INFO_CLASSE(EErreurMiseEnServiceArchiveOuverte);
    QL_DECLARER_META_INFO_CLASSE(EErreurMiseEnServiceMdPAdminNonValide);
    QL_DECLARER_META_INFO_CLASSE(EErreurMiseEnServiceServiceNTPresent);
    QL_DECLARER_META_INFO_CLASSE(EErreurMiseEnServiceServeurDonneesSansNomPublie);
    QL_DECLARER_META_INFO_CLASSE(EErreurMiseEnServiceParametresSecuriteIncorrects);
    QL_DECLARER_META_INFO_CLASSE(EErreurMiseEnServiceParametresDelegationsIncorrects);
    QL_DECLARER_META_INFO_CLASSE(EErreurArretMiseEnServiceClientEnModeExclusif);
    QL_DECLARER_META_INFO_CLASSE(EErreurArretMiseEnServiceClientsConnectes);
    QL_DECLARER_META_INFO_CLASSE(EErreurArretMiseEnServiceClientsConnectesKXControleur);
  }
} const InitialisationErreursActivationDesactivationServeur;

}  // namespace

void EErreurActivationDesactivationServeur::AfficherMessageDErreur() const { AfficherErreurSimple(Message(), Titre()); }

void EErreurActivationDesactivationServeur::Serialiser(IFormatter& AFormateur,
                                                       TypeClasseFormatSerialisation AFormat) {
  EExceptionSerialisableAvecTitre::Serialiser(AFormateur, AFormat);
  // Written after the message and title, and before anything a derived class adds; moving it would
  // shift the fields that follow for the reader.
  AFormateur.EcrireBooleen(FRecuperable);
}

void EErreurActivationDesactivationServeur::Deserialiser(IFormatter& AFormateur,
                                                         TypeClasseFormatSerialisation AFormat) {
  EExceptionSerialisableAvecTitre::Deserialiser(AFormateur, AFormat);
  // The received flag replaces the one the constructor set, so Recuperable() reports what the
  // sender decided.
  FRecuperable = AFormateur.LireBooleen();
}

bool EErreurActivationServeur::GererErreur(TypeContexteActivation&, String&) const {
  // A recoverable error is not shown at this level: showing it is left to the overrides that know
  // how to correct the context. Either way the context and the page name stay untouched, and the
  // answer is not to retry.
  if (!Recuperable()) AfficherMessageDErreur();
  return false;
}

bool EErreurDesactivationServeur::GererErreur(TypeContexteDesactivation&, String&) const {
  // Same rule as for activation; the method is separate because the context is of another type.
  if (!Recuperable()) AfficherMessageDErreur();
  return false;
}

bool EErreurMiseEnServiceEmplacementBaseInaproprie::GererErreur(TypeContexteActivation& AContexte, String&) const {
  // Shown explicitly, because the inherited version stays silent for a recoverable error.
  AfficherMessageDErreur();
  // Without this change the retry would run the same location check again and could meet the same
  // error.
  AContexte.VerifierEmplacementBase = false;
  return true;
}

void EErreurMiseEnServiceEmplacementBaseInaproprie::Serialiser(IFormatter& AFormateur,
                                                               TypeClasseFormatSerialisation AFormat) {
  // The base call writes message, title and flag, so the stream holds those three, then the base
  // name, then the network-drive flag.
  EErreurRecuperableActivationServeur::Serialiser(AFormateur, AFormat);
  AFormateur.EcrireString(FNomBase);
  AFormateur.EcrireBooleen(FDisqueReseau);
}

void EErreurMiseEnServiceEmplacementBaseInaproprie::Deserialiser(IFormatter& AFormateur,
                                                                 TypeClasseFormatSerialisation AFormat) {
  EErreurRecuperableActivationServeur::Deserialiser(AFormateur, AFormat);
  FNomBase = AFormateur.LireString();
  FDisqueReseau = AFormateur.LireBooleen();
}

bool EErreurMiseEnServiceMauvaisParamertesSauvegardeArchivage::GererErreur(TypeContexteActivation& AContexte,
                                                                           String& AIDAffichage) const {
  // The inherited version shows the message when the flag is non-recoverable and answers false.
  // The page name is set although no retry follows: the two results are independent, and the
  // caller can open the page on a false answer. The read-only backup and archive errors inherit
  // this behaviour.
  const bool resultat = EErreurNonRecuperableActivationServeur::GererErreur(AContexte, AIDAffichage);
  AIDAffichage = kAffichageSauvegardeEtArchivage;
  return resultat;
}

bool EErreurMiseEnServiceParametresDelegationsIncorrects::GererErreur(TypeContexteActivation& AContexte,
                                                                      String& AIDAffichage) const {
  // Same sequence as for the backup settings, with the delegation page: message first, then the
  // page name, and the inherited answer returned unchanged.
  const bool resultat = EErreurNonRecuperableActivationServeur::GererErreur(AContexte, AIDAffichage);
  AIDAffichage = kAffichageDeleguerAuthentification;
  return resultat;
}

bool EErreurArretMiseEnServiceClientsConnectes::GererErreur(TypeContexteDesactivation& AContexte, String&) const {
  // The message itself is the question, so its text must be one that yes or no can answer. Any
  // result other than yes leaves the context as it was, and the server stays in service.
  if (PoserQuestionConfirmee(Message(), Titre()) != kResultatMessageOui) return false;
  // Clearing the check is what lets the retry go through while clients are still connected.
  AContexte.VerifierClients = false;
  return true;
}

void EErreurArretMiseEnServiceClientsConnectes::Serialiser(IFormatter& AFormateur,
                                                           TypeClasseFormatSerialisation AFormat) {
  EErreurRecuperableDesactivationServeur::Serialiser(AFormateur, AFormat);
  AFormateur.EcrireString(FNomServeurDonnees);
  // The counts have no names or markers in the stream; only their position identifies them, so a
  // new or reordered count must be changed on the reading side too.
  AFormateur.EcrireInteger(FDecompteSessions.NbClientsLourd);
  AFormateur.EcrireInteger(FDecompteSessions.NbServeursHttp);
  AFormateur.EcrireInteger(FDecompteSessions.NbServicesWeb);
  AFormateur.EcrireInteger(FDecompteSessions.NbRelais);
  AFormateur.EcrireInteger(FDecompteSessions.NbServeurs);
}

void EErreurArretMiseEnServiceClientsConnectes::Deserialiser(IFormatter& AFormateur,
                                                             TypeClasseFormatSerialisation AFormat) {
  EErreurRecuperableDesactivationServeur::Deserialiser(AFormateur, AFormat);
  FNomServeurDonnees = AFormateur.LireString();
  // Clears the counts before reading, so that NbClientsEchangeData, which is not in the stream,
  // cannot keep an earlier value.
  FDecompteSessions = {};
  FDecompteSessions.NbClientsLourd = AFormateur.LireInteger();
  FDecompteSessions.NbServeursHttp = AFormateur.LireInteger();
  FDecompteSessions.NbServicesWeb = AFormateur.LireInteger();
  FDecompteSessions.NbRelais = AFormateur.LireInteger();
  FDecompteSessions.NbServeurs = AFormateur.LireInteger();
}

// Static because the constructor calls it to prepare an argument for its base class, before the
// object exists.
String EErreurArretMiseEnServiceClientsConnectesKXControleur::MessageClientsConnectes(StringView ANomProduit,
                                                                      const TypeDecompteSessions& ADecompte) {
  String message;
  const auto nom = [&](TypeGenreApplicationQuorlane AGenre) { return NomGenreApplication(ANomProduit, AGenre); };
  const auto un = [&](TypeGenreApplicationQuorlane AGenre) {
    return Format(ErreursActivationDesactivationServeur_RS_UnConnecte_S, nom(AGenre));
  };
  const auto plusieurs = [&](int32_t ANombre, TypeGenreApplicationQuorlane AGenre) {
    return Format(ErreursActivationDesactivationServeur_RS_PlusieursConnectes_DS, ANombre, nom(AGenre));
  };
  const auto ligne = [&](int32_t ANombre, const String& AUn, const String& APlusieurs) {
    // A count of zero or less writes nothing, 1 takes the singular text and 2 or more the plural.
    // Both texts are already formatted when this is called, whichever is kept.
    if (ANombre > 0) message += (ANombre == 1 ? AUn : APlusieurs) + u"\r\n";
  };
  ligne(ADecompte.NbServeurs, un(KAP_ServeurDonnees),
        Format(ErreursActivationDesactivationServeur_RS_ApplicationsConnectees_DS, ADecompte.NbServeurs,
               nom(KAP_ServeurDonnees)));
  // With 3 such clients and 1 web service, the message is "3 utilisateurs sont connectés.", then
  // the line saying the base is published on the Internet, then the confirmation question.
  ligne(ADecompte.NbClientsLourd, ChargerChaineRessource(ErreursActivationDesactivationServeur_RS_UnUtilisateur),
        Format(ErreursActivationDesactivationServeur_RS_Utilisateurs_D, ADecompte.NbClientsLourd));
  // For these two kinds the singular speaks of publication on the Internet, while the plural falls
  // back on the common "connected" text.
  for (const auto& [nombre, genre] : {std::pair{ADecompte.NbServeursHttp, KAP_ServeurHttp},
                                      std::pair{ADecompte.NbServicesWeb, KAP_ServiceWeb}})
    ligne(nombre, Format(ErreursActivationDesactivationServeur_RS_PublieeSurInternet_S, nom(genre)),
          plusieurs(nombre, genre));
  // NbClientsEchangeData counts here although it is not serialised; its line still reaches the
  // other side, inside the message text.
  for (const auto& [nombre, genre] : {std::pair{ADecompte.NbClientsEchangeData, KAP_ClientEchangeData},
                                      std::pair{ADecompte.NbRelais, KAP_Relais}})
    ligne(nombre, un(genre), plusieurs(nombre, genre));
  // With no line written the message stays empty, without a question.
  if (!message.empty()) message += ChargerChaineRessource(ErreursActivationDesactivationServeur_RS_ConfirmerArret);
  return message;
}

}  // namespace ql
