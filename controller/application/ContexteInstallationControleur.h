// What the controller's installers share while the composition root runs
// them: the dictionary they register in, the application's fields they fill,
// the common layer's services, and what one installer makes for those after
// it, as typed outputs (Donner, Prendre) each installer declares in its
// header. The root holds it for the phase only (Initialiser, and the start of
// the run for the installers run before the main loop): a component an
// installer leaves here lives no longer than the phase unless something
// else holds it.
//
// A subsystem joins the controller with one installer and one line in the
// root's table (controller/application/ApplicationCastellan.cpp). The
// installer is a unit Installateur<Subsystem>, in socle/ when the user base
// is built on it, else in acces/: its Installer<Subsystem> creates the
// subsystem's components in their order and registers them in the
// TPorteeEnregistrements it returns (framework/objets/PorteeEnregistrements.h),
// with the steps its stop needs at their places. Copy
// controller/application/socle/InstallateurDeconnexions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "comm/administration/I_MessagesServeur.h"
#include "comm/http/I_SessionsClientsHttp.h"
#include "comm/tcp/ServiceCommVclCS.h"
#include "controller/administration/AdminControleurPublication.h"
#include "controller/application/ComposantsControleur.h"
#include "controller/delegation/I_GestionDelegationDAuthentification.h"
#include "controller/gestionbu/GestionBaseUtilisateurs.h"
#include "controller/journaux/I_GestionRapportErreur.h"
#include "controller/journaux/I_JournalChangementsMdP.h"
#include "controller/journaux/I_JournalException.h"
#include "controller/messagerie/I_GestionBaseBBEE.h"
#include "controller/messagerie/I_GestionEnvoiMail.h"
#include "controller/parametres/I_GestionnaireRepertoire.h"
#include "controller/parametres/I_InfosHebergement.h"
#include "data/sessions/I_GestionDeconnexions.h"
#include "data/sessions/I_GestionSessionsUtilisateurs.h"
#include "data/sessions/I_NotifSession.h"
#include "framework/application/I_DossiersApplication.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/boucle/I_Attente.h"
#include "framework/configuration/I_AdminJournalEvenement.h"
#include "framework/configuration/I_PersistanceParametresApplicatif.h"
#include "framework/configuration/ListePersistanceParametresApplicatif.h"
#include "framework/invocation/I_GestionChiffrementAsymSecretChiffrementSymetrique.h"
#include "framework/invocation/I_GestionGlobaleEvenements.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "framework/invocation/sessions/GestionSessionCourante.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "framework/objets/PorteeEnregistrements.h"
#include "framework/serialisation/resultats/I_RefJsonObject.h"
#include "framework/servicesnt/I_ParametresServiceNT.h"
#include "framework/traces/I_Journal.h"
#include "security/GestionEvenementsLogin.h"

namespace ql {

// The service frame's stop estimate, and the hint of the ordered stop.
inline constexpr uint32_t kEstimationTempsArretControleur = 30000;
// The data folder's folder of the controller's journals.
inline constexpr char16_t kDossierJournaux[] = u"Journaux";
inline constexpr char16_t kExtensionJournaux[] = u".log";
// The options of the periodic journals, in the journal constructor's
// order: lifetime mode, daily, time stamp kind, activation lines, maximum
// size in MiB, option.
struct TypeOptionsJournalPeriodique {
  uint8_t ModeDuree;
  bool Quotidien;
  uint8_t Horodatage;
  bool JournaliserActivation;
  int32_t TailleMaxMo;
  uint8_t Option;
};

// The outputs one installer makes for those after it, with their types, in
// the order they are made (the main settings file is the one the
// controller's settings share).
#define QL_SORTIES_INSTALLATION_CONTROLEUR(X)                               \
  X(JournalException, IJournalException)                                    \
  X(SessionsHttp, ISessionsClientsHttp)                                     \
  X(ParametresServices, IParametresServicesNT)                              \
  X(Persistance, IPersistanceParametresApplicatif)                          \
  X(Repertoires, IGestionnaireRepertoire)                                   \
  X(FabriqueInvocateurs, IFabriqueInvocateursInterlocuteurs)                \
  X(Connecteur, TConnecteurVclCS)                                           \
  X(Identification, IRefJsonObject)                                         \
  X(EnvoiMail, IGestionEnvoiMail)                                           \
  X(PolitiqueRapportErreur, IStockagePolitiqueRapportErreur)                \
  X(Deconnexions, IGestionDeconnexions)                                     \
  X(Hebergement, IInfosHebergement)                                         \
  X(JournalChangementsMdP, IJournalChangementsMdP)                          \
  X(SessionCourante, TGestionSessionCourante)                               \
  X(NotifieurEvents, INotifieurEventImpactantSession)                       \
  X(ChiffrementSecrets, IGestionChiffrementAsymSecretChiffrementSymetrique) \
  X(Sessions, IGestionSessionsUtilisateurs)                                 \
  X(BaseUtilisateurs, TGestionBaseUtilisateurs)                             \
  X(Delegation, IGestionDelegationDAuthentification)                        \
  X(Publication, TAdminControleurPublication)                               \
  X(EvenementsLogin, IGestionEvenementsLogin)                               \
  X(NotifieurMessages, INotifieurMessagesServeur)                           \
  X(ConfigurationBBEE, IConfigurationGestionBaseBBEE)                       \
  X(BaseBBEE, IGestionBaseBBEE)

// An output's name: si<Name>.
#define QL_SORTIE_INSTALLATION_ENUM(ANom, AType) si##ANom,
enum SortieInstallation : uint8_t { QL_SORTIES_INSTALLATION_CONTROLEUR(QL_SORTIE_INSTALLATION_ENUM) siNombreSorties };
#undef QL_SORTIE_INSTALLATION_ENUM

// Each output's type and name.
template <SortieInstallation S>
struct TypeSortieInstallation;
#define QL_SORTIE_INSTALLATION_TYPE(ANom, AType)      \
  template <>                                         \
  struct TypeSortieInstallation<si##ANom> {           \
    using Type = AType;                               \
    static constexpr const char16_t* Nom = u"" #ANom; \
  };
QL_SORTIES_INSTALLATION_CONTROLEUR(QL_SORTIE_INSTALLATION_TYPE)
#undef QL_SORTIE_INSTALLATION_TYPE

// A set of outputs.
class TSortiesInstallation {
 public:
  constexpr TSortiesInstallation() = default;
  constexpr TSortiesInstallation(std::initializer_list<SortieInstallation> ASorties) {
    for (const SortieInstallation sortie : ASorties) FMasque |= Bit(sortie);
  }
  constexpr bool Contient(SortieInstallation ASortie) const { return (FMasque & Bit(ASortie)) != 0; }
  constexpr bool ContientTout(TSortiesInstallation AAutres) const { return (AAutres.FMasque & ~FMasque) == 0; }
  constexpr bool Disjoint(TSortiesInstallation AAutres) const { return (AAutres.FMasque & FMasque) == 0; }
  constexpr TSortiesInstallation operator|(TSortiesInstallation AAutres) const {
    TSortiesInstallation reunion;
    reunion.FMasque = FMasque | AAutres.FMasque;
    return reunion;
  }

 private:
  static constexpr uint32_t Bit(SortieInstallation ASortie) { return uint32_t{1} << ASortie; }
  static_assert(siNombreSorties <= 32);
  uint32_t FMasque = 0;
};

struct TContexteInstallationControleur;

// An installer: creates one subsystem's components in their order and
// registers them in the scope it returns, with the steps its stop needs.
using TInstallateurControleur = TPorteeEnregistrements (*)(TContexteInstallationControleur& AContexte);

// What an installer is: its name, its function, the outputs it makes and
// those of earlier installers it reads. Each installer's header declares
// its own (kInstallateur<Subsystem>); the root's table lists them, and the
// build refuses a table where an installer reads an output no earlier line
// makes, or where two lines make the same one.
struct TypeDeclarationInstallateur {
  const char16_t* Nom;
  TInstallateurControleur Installer;
  TSortiesInstallation Donne;
  TSortiesInstallation Prend;
};

QL_RESOURCESTRING(ContexteInstallationControleur_RS_SortieNonDeclaree_SS,
                  u"L'installateur %s lit ou fait le composant %s sans le déclarer")
QL_RESOURCESTRING(ContexteInstallationControleur_RS_SortieAbsente_SS,
                  u"L'installateur %s lit le composant %s, qui n'est pas encore fait")
QL_RESOURCESTRING(ContexteInstallationControleur_RS_SortieDejaFaite_SS,
                  u"L'installateur %s fait le composant %s, déjà fait")
// An installer that reads or makes an output against its declaration.
QL_DECLARER_EXCEPTION(ESortieInstallation, Exception)

struct TContexteInstallationControleur {
  TContexteInstallationControleur(TDictionnaireExtensions& ADictionnaire, TComposantsControleur& AComposants)
      : Dictionnaire(ADictionnaire), Composants(AComposants) {}

  TDictionnaireExtensions& Dictionnaire;
  TComposantsControleur& Composants;

  // The common layer's services, and the journals folder of the data folder.
  IPtr<IInformationApplication> Information;
  IPtr<IDossierSpecial> Dossiers;
  IPtr<IAdminJournalEvenement> JournalAdmin;
  IPtr<IAttente> Attente;
  String DossierJournaux;

  // The installer running: the root sets it around each call.
  const TypeDeclarationInstallateur* EnCours = nullptr;

  // The running installer's output S, which it declares to read (or makes
  // itself): raises ESortieInstallation, naming both, when it does not
  // declare it or when no installer made it yet. Nil only when its maker
  // made it nil.
  template <SortieInstallation S>
  [[nodiscard]] const IPtr<typename TypeSortieInstallation<S>::Type>& Prendre() const {
    Verifier(S, EnCours == nullptr || EnCours->Prend.Contient(S) || EnCours->Donne.Contient(S));
    if (!FFaites.Contient(S))
      Lever(Format(ContexteInstallationControleur_RS_SortieAbsente_SS, NomEnCours(), NomSortie(S)));
    return Emplacement<S>();
  }
  // The running installer makes its output S (once): raises
  // ESortieInstallation when it does not declare it or when it is made.
  template <SortieInstallation S>
  const IPtr<typename TypeSortieInstallation<S>::Type>& Donner(IPtr<typename TypeSortieInstallation<S>::Type> AValeur) {
    Verifier(S, EnCours == nullptr || EnCours->Donne.Contient(S));
    if (FFaites.Contient(S))
      Lever(Format(ContexteInstallationControleur_RS_SortieDejaFaite_SS, NomEnCours(), NomSortie(S)));
    FFaites = FFaites | TSortiesInstallation{S};
    Emplacement<S>() = std::move(AValeur);
    return Emplacement<S>();
  }
  // For the root's messages: output S, nil when not made.
  template <SortieInstallation S>
  [[nodiscard]] const IPtr<typename TypeSortieInstallation<S>::Type>& Consulter() const {
    return const_cast<TContexteInstallationControleur*>(this)->Emplacement<S>();
  }

 private:
#define QL_SORTIE_INSTALLATION_CHAMP(ANom, AType) IPtr<AType> F##ANom;
  QL_SORTIES_INSTALLATION_CONTROLEUR(QL_SORTIE_INSTALLATION_CHAMP)
#undef QL_SORTIE_INSTALLATION_CHAMP

  template <SortieInstallation S>
  IPtr<typename TypeSortieInstallation<S>::Type>& Emplacement();
  template <SortieInstallation S>
  const IPtr<typename TypeSortieInstallation<S>::Type>& Emplacement() const {
    return const_cast<TContexteInstallationControleur*>(this)->Emplacement<S>();
  }
  // Raises when ADeclare is false.
  void Verifier(SortieInstallation ASortie, bool ADeclare) const;
  String NomEnCours() const;
  static String NomSortie(SortieInstallation ASortie);
  [[noreturn]] static void Lever(String AMessage);

  TSortiesInstallation FFaites;
};

#define QL_SORTIE_INSTALLATION_EMPLACEMENT(ANom, AType)                          \
  template <>                                                                    \
  inline IPtr<AType>& TContexteInstallationControleur::Emplacement<si##ANom>() { \
    return F##ANom;                                                              \
  }
QL_SORTIES_INSTALLATION_CONTROLEUR(QL_SORTIE_INSTALLATION_EMPLACEMENT)
#undef QL_SORTIE_INSTALLATION_EMPLACEMENT

// Whether a table of installers reads each output only after an earlier
// line made it, and makes each one once.
template <class TLigne, std::size_t N>
constexpr bool SortiesInstallationOrdonnees(const TLigne (&ATable)[N]) {
  TSortiesInstallation faites;
  for (const TLigne& ligne : ATable) {
    if (!faites.ContientTout(ligne.Declaration->Prend)) return false;
    if (!faites.Disjoint(ligne.Declaration->Donne)) return false;
    faites = faites | ligne.Declaration->Donne;
  }
  return true;
}

// A periodic journal of the journals folder: its files are those of the
// folder ADossier with the journals' extension.
IPtr<ICustomJournal> CreerJournalPeriodique(const TContexteInstallationControleur& AContexte, StringView ANom,
                                            StringView ADossier, const TypeOptionsJournalPeriodique& AOptions);

}  // namespace ql
