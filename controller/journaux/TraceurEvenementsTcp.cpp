/*
 * Writes communication, connection and login events to a journal, one JSON object per line. The
 * constructor creates the journal, registers it as a log provider, restores the saved on/off
 * choice and only then subscribes to the event sources; Liberer undoes this. Communication and
 * interlocutor events come through delegates that point back to the tracer, login events directly
 * to its methods. Handlers filter, escape outside text so that it cannot break the line or its
 * JSON, and write to FJournal. Activer and Desactiver change the journal's state, then save it.
 */
#include "controller/journaux/TraceurEvenementsTcp.h"

#include <exception>
#include <memory>
#include <new>

#include "comm/interlocuteurs/Interlocuteur.h"
#include "comm/interlocuteurs/ItineraireAppelant.h"
#include "framework/application/InformationApplication.h"
#include "framework/base/Format.h"
#include "framework/base/TypeInfo.h"
#include "framework/base/ValeurJson.h"
#include "framework/configuration/XMLUtils.h"
#include "framework/serialisation/JSONUtilitaire.h"
#include "framework/serialisation/resultats/RefJsonObject.h"
#include "framework/traces/EchappementJournal.h"
#include "framework/traces/GestionPeriodiciteJournal.h"
#include "security/UtilitaireInfoProtection.h"

namespace ql {

namespace {

constexpr char16_t kChiffresHexaTraceTcp[] = u"0123456789ABCDEF";

void AjouterCodeTraceTcp(String& AResultat, char16_t c) {
  AResultat += u"\\u";
  for (int decalage = 12; decalage >= 0; decalage -= 4) AResultat += kChiffresHexaTraceTcp[(c >> decalage) & 0xF];
}

bool EstSurrogateHautTraceTcp(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool EstSurrogateBasTraceTcp(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Whether the ordinal AValeur names a value of the enumeration E.
template <class E>
bool EstValeurEnumerationTraceTcp(E AValeur) {
  // Both sides are compared as 64-bit integers; MaxValue itself still counts as a value.
  return static_cast<int64_t>(AValeur) <= TypeInfo<E>()->MaxValue;
}

// A GUID as the trace writes it: its registry form, empty for the null GUID.
String GuidOuVideTraceTcp(const TGUID& AId) { return AId.EstNul() ? String() : AId.EnTexte(); }

// The identification and authentication failures that give a line.
bool EstEchecIdentificationTraceTcp(TypeResultatReponseLogin AResultat) {
  // RRL_LoginOk is handled by the callers before this test. A result outside the list leaves no
  // line at all.
  switch (AResultat) {
    case RRL_LoginInconnu:
    case RRL_MotDePasseIncorrect:
    case RRL_GroupeInconnu:
    case RRL_DemandeIncompatibleAvecGroupe:
    case RRL_LimiteAtteinte:
    case RRL_ConnexionRefusee:
    case RRL_TokenAuthExpire:
    case RRL_UtilisateurDesactive:
      return true;
    default:
      return false;
  }
}

// The login-step failures that give a line.
bool EstEchecLoginTraceTcp(TypeResultatReponseLogin AResultat) {
  // Differs from the identification list: RRL_DroitsInsuffisants and RRL_GenreClientNonAutorise
  // are added, RRL_TokenAuthExpire is not there.
  switch (AResultat) {
    case RRL_LoginInconnu:
    case RRL_MotDePasseIncorrect:
    case RRL_DroitsInsuffisants:
    case RRL_GroupeInconnu:
    case RRL_DemandeIncompatibleAvecGroupe:
    case RRL_LimiteAtteinte:
    case RRL_ConnexionRefusee:
    case RRL_GenreClientNonAutorise:
    case RRL_UtilisateurDesactive:
      return true;
    default:
      return false;
  }
}

String RaisonTraceTcp(TypeResultatReponseLogin AResultat) {
  // Escaped here, so callers can put the result straight between quotes.
  return EchapperTexteTraceTcp(StrResultatReponseLogin(AResultat));
}

// ";" then, for each of the update and support options present, its name
// and ";".
String OptionsLancementTraceTcp(uint32_t AOptions) {
  // No option gives ";", both give ";MAJ;SAV;". With a separator on each side, a reader can search
  // for ";SAV;" wherever it stands.
  String options = u";";
  if ((AOptions & kOptionInfoAppMiseAJour) != 0) options += u"MAJ;";
  if ((AOptions & kOptionInfoAppSAV) != 0) options += u"SAV;";
  return options;
}

// Runs a handler whose errors are swallowed (the trace never stops the event
// it follows); memory exhaustion passes.
template <class F>
void SansErreurTraceTcp(F&& AFonction) {
  // The function is called before this one returns, so lambdas may capture the handler's arguments
  // by reference. The bad_alloc handler must stay ahead of the general one, which would otherwise
  // swallow it.
  try {
    AFonction();
  } catch (const std::bad_alloc&) {
    throw;
  } catch (...) {
  }
}

// AJson, a JSON object, written again on one line (every character that
// is not ASCII as a "\u" escape, so no line separator stays in it). False
// when AJson is not a JSON object or nests too deep.
bool JsonSurUneLigneTraceTcp(StringView AJson, String& AResultat) {
  const std::unique_ptr<TValeurJson> valeur = TJSONUtilitaire::Parse(AJson);
  if (!valeur) return false;
  // The tree stays owned by valeur and is freed on return. On a false result AResultat may have
  // been overwritten, so the caller has to set it again.
  AResultat = TJSONUtilitaire::ToStr(valeur.get());
  return !AResultat.empty();
}

}  // namespace

String EchapperTexteTraceTcp(StringView ATexte) {
  // The journals' escaping first; what it leaves that JSON or a line reader
  // would not take, as "\u" escapes (the backslashes it wrote are ASCII).
  const String journal = EchapperPourJournal(ATexte);
  String resultat;
  // A first estimate only: each escape turns one code unit into six.
  resultat.reserve(journal.size());
  for (size_t i = 0; i < journal.size(); ++i) {
    const char16_t c = journal[i];
    // A complete pair is copied whole, and the extra ++i steps over its low half, which would
    // otherwise be taken for a lone surrogate on the next turn. The bound on i + 1 covers a high
    // half at the very end.
    if (EstSurrogateHautTraceTcp(c) && i + 1 < journal.size() && EstSurrogateBasTraceTcp(journal[i + 1])) {
      resultat += c;
      resultat += journal[++i];
    } else if (c < 0x20 || c == 0x85 || c == 0x2028 || c == 0x2029 || EstSurrogateHautTraceTcp(c) ||
               EstSurrogateBasTraceTcp(c)) {
      AjouterCodeTraceTcp(resultat, c);
    } else {
      resultat += c;
    }
  }
  return resultat;
}

String TexteProduitTraceTcp(TypeProduitQuorlane AProduit) {
  // An ordinal outside the enumeration gets the unknown-value text instead of reaching the name
  // lookup.
  if (!EstValeurEnumerationTraceTcp(AProduit)) return kTexteValeurInconnueTraceTcp;
  return CodeProduitQuorlane(AProduit);
}

String TexteGenreApplicationTraceTcp(TypeGenreApplicationQuorlane AGenre) {
  if (!EstValeurEnumerationTraceTcp(AGenre)) return kTexteValeurInconnueTraceTcp;
  return CodeGenreApplicationQuorlane(AGenre);
}

String TextePaysTraceTcp(TypePaysDistribution APays) {
  // Countries have their own validity test, used here in place of the upper bound.
  if (!EstPaysDistributionValide(APays)) return kTexteValeurInconnueTraceTcp;
  return NomValeurPaysDistribution(APays);
}

String TexteStatutConnexionTraceTcp(TypeStatutConnexion AStatut) {
  // Having no default lets a compiler warn about an enumerator left out of the cases. The return
  // after the switch serves values that match none of them.
  switch (AStatut) {
    case AutoriseModif:
    case AutoriseModifRestreinte:
      return ChargerChaineRessource(TraceurEvenementsTcp_RS_ConnecteEnModification);
    case AutoriseConsult:
      return ChargerChaineRessource(TraceurEvenementsTcp_RS_ConnecteEnConsultation);
    case DemandeModif:
    case DemandeModifRestreinte:
    case DemandeConsult:
    // The refused status shares the "in progress" text with the statuses that are still requests.
    case NonAutorise:
    case DemandeInvite:
    case DemandeAdmin:
    case DemandeAutomatique:
      return ChargerChaineRessource(TraceurEvenementsTcp_RS_ConnexionEnCours);
  }
  return kTexteValeurInconnueTraceTcp;
}

// ---- Delegates

void TDelegueAbonneCommunication::TraiterActivation() {
  // The delegate holds a plain pointer, which does not keep the tracer alive. An event that
  // reaches a delegate without a tracer is dropped; the other delegate methods follow the same
  // rule.
  if (FTraceur != nullptr) FTraceur->TraiterActivationComm();
}

void TDelegueAbonneCommunication::TraiterDesactivation() {
  if (FTraceur != nullptr) FTraceur->TraiterDesactivationComm();
}

void TDelegueAbonneCommunication::TraiterOuvertureCanal(uint64_t ACanal, const String& ANomCanal) {
  if (FTraceur != nullptr) FTraceur->TraiterOuvertureCanal(ACanal, ANomCanal);
}

void TDelegueAbonneCommunication::TraiterFermetureCanal(uint64_t ACanal) {
  if (FTraceur != nullptr) FTraceur->TraiterFermetureCanal(ACanal);
}

void TDelegueAbonneCommunication::TraiterErreur(uint64_t ACanal, const String& AMessage, int32_t AGravite) {
  if (FTraceur != nullptr) FTraceur->TraiterErreurComm(ACanal, AMessage, AGravite);
}

void TDelegueAbonneInterlocuteur::SurConnexion(const IPtr<IInterlocuteur>& AInterlocuteur) {
  // Same null rule as the communication delegate: Liberer calls Couper on both kinds before it
  // unsubscribes them.
  if (FTraceur != nullptr) FTraceur->SurConnexionInterlocuteur(AInterlocuteur);
}

void TDelegueAbonneInterlocuteur::SurDeconnexion(const IPtr<IInterlocuteur>& AInterlocuteur) {
  if (FTraceur != nullptr) FTraceur->SurDeconnexionInterlocuteur(AInterlocuteur);
}

void TDelegueAbonneInterlocuteur::SurTrace(const String& AMessage) {
  if (FTraceur != nullptr) FTraceur->SurTraceInterlocuteur(AMessage);
}

// ---- Creation and destruction

TTraceurEvenementsTcp::TTraceurEvenementsTcp(IPtr<IInvocateurMultipleInterface> AAbonnesCommunication,
                                             IPtr<IInterlocuteur> AInterlocuteur,
                                             IPtr<IGestionSessionsUtilisateurs> ASessions,
                                             IPtr<IGestionEvenementsLogin> AGestionEvenementsLogin,
                                             IPtr<IInformationApplication> AInformation,
                                             IPtr<IListeFournisseurLogStatistiques> AListeFournisseurs, String ADossier,
                                             IPtr<IPersistanceParametresApplicatif> APersistance, int32_t AMasqueGenres)
    : TImplemente(true),
      FAbonnesCommunication(std::move(AAbonnesCommunication)),
      FInterlocuteur(std::move(AInterlocuteur)),
      FSessions(std::move(ASessions)),
      FGestionEvenementsLogin(std::move(AGestionEvenementsLogin)),
      FListeFournisseurs(std::move(AListeFournisseurs)),
      FPersistance(std::move(APersistance)),
      FMasqueGenres(static_cast<uint32_t>(AMasqueGenres)) {
  // Without application information the name is empty, and the version text keeps only its dashes.
  const String nomApplication = AInformation ? AInformation->NomApplication(4, 2) : String();
  // The fragment starts with a comma because it continues an object already opened: for a name X
  // the header line reads {"Event":"InitialisationTrace","Format":3,"Version":"--- X ---"}. The
  // name is escaped because it goes inside quotes.
  const String suffixe =
      Format(u",\"Format\":3,\"Version\":\"--- %s ---\"", EchapperTexteTraceTcp(nomApplication));
  TOptionsJournal options;
  options.Nom = kNomJournalEvenementsTcp;
  options.Dossier = std::move(ADossier);
  options.Extension = u".log";
  // On by default; RestaurerChoix may change it below.
  options.Actif = true;
  options.InsererHorodatage = true;
  options.JournaliserActivation = true;
  options.Entete = u"{\"Event\":\"InitialisationTrace\"" + suffixe + u"}";
  options.SuffixeActivation = suffixe;
  options.Periodicite = Creer<TGestionPeriodiciteJournalQuotidien>(kTailleMaxDossierEvenementsTcpKo);
  options.NomDossierStatistiques = kNomJournalEvenementsTcp;
  FJournal = Creer<TJournalJSon>(options);
  // A constructor that throws does not run its destructor. Subscriptions made before the error
  // would keep pointing to an object that no longer exists, so the handler below undoes them by
  // hand.
  try {
    if (FListeFournisseurs) FListeFournisseurs->Ajouter(IPtr<IFournisseurLogStatistiques>(FJournal));
    // Comes before the subscriptions, so the first event received already follows the saved
    // choice.
    RestaurerChoix();
    BasculerGestionnairesLogin(true);
    if (FInterlocuteur) {
      // The subscriber list is given the delegate and not the tracer, so a subscription does not
      // hold the tracer.
      FDelegueInterlocuteur = Creer<TDelegueAbonneInterlocuteur>(this);
      InterlocuteurRouteur(FInterlocuteur).GetAbonnes()->AjouterAbonne(
          IPtr<IInterface>(static_cast<IAbonneInterlocuteur*>(FDelegueInterlocuteur.Get())));
    }
    if (FAbonnesCommunication) {
      // Kept in a member because Liberer has to pass the same object, converted in the same way,
      // to unsubscribe it.
      FDelegueCommunication = Creer<TDelegueAbonneCommunication>(this);
      FAbonnesCommunication->AjouterAbonne(
          IPtr<IInterface>(static_cast<IAbonneCommunication*>(FDelegueCommunication.Get())));
    }
  } catch (...) {
    Liberer();
    throw;
  }
}

TTraceurEvenementsTcp::~TTraceurEvenementsTcp() { Liberer(); }

// Each step tests the member it uses, so this also works on an object whose construction stopped
// halfway.
void TTraceurEvenementsTcp::Liberer() {
  // Switched off first, so events that arrive during the steps below find the journal inactive.
  // EnregistrerChoix is not called: closing the tracer leaves the user's saved choice as it was.
  if (FJournal) FJournal->SetActif(false);
  if (FListeFournisseurs && FJournal) FListeFournisseurs->Retirer(IPtr<IFournisseurLogStatistiques>(FJournal));
  if (FDelegueCommunication) {
    // Cut before the removal, so an event delivered in between, or to a reference still held
    // elsewhere, does not reach a tracer being destroyed.
    FDelegueCommunication->Couper();
    if (FAbonnesCommunication)
      FAbonnesCommunication->RetirerAbonne(
          IPtr<IInterface>(static_cast<IAbonneCommunication*>(FDelegueCommunication.Get())));
    FDelegueCommunication = nullptr;
  }
  if (FDelegueInterlocuteur) {
    FDelegueInterlocuteur->Couper();
    // FInterlocuteur needs no test: the constructor creates this delegate only when it is set.
    InterlocuteurRouteur(FInterlocuteur).GetAbonnes()->RetirerAbonne(
        IPtr<IInterface>(static_cast<IAbonneInterlocuteur*>(FDelegueInterlocuteur.Get())));
    FDelegueInterlocuteur = nullptr;
  }
  // The flag is set only when a login event manager exists and its subscriptions were begun.
  if (FGestionnairesLoginAbonnes) BasculerGestionnairesLogin(false);
}

void TTraceurEvenementsTcp::BasculerGestionnairesLogin(bool AAbonner) {
  if (!FGestionEvenementsLogin) return;
  // Set before the subscriptions: if one of them throws, Liberer still sees the flag and goes
  // through the removals.
  FGestionnairesLoginAbonnes = AAbonner;
  TGestionnaireInvocateursMultiples& gestionnaire = FGestionEvenementsLogin->GetGestionnaireInvocateurs();
  // A generic lambda, because each event below has its own type. One list serves both directions,
  // so a handler added here is also unsubscribed without further work.
  const auto basculer = [&gestionnaire, AAbonner](auto AAbonne) {
    BasculerAbonnementLogin(gestionnaire, AAbonne, AAbonner);
  };
  basculer(TEvenementInitialisationLoginServeur::De<&TTraceurEvenementsTcp::SurInitialisationLogin>(this));
  basculer(TEvenementReponseIdentificationServeur::De<&TTraceurEvenementsTcp::SurReponseIdentification>(this));
  basculer(TEvenementReponseAuthentificationServeur::De<&TTraceurEvenementsTcp::SurReponseAuthentification>(this));
  basculer(TEvenementReponseLoginServeur::De<&TTraceurEvenementsTcp::SurReponseLogin>(this));
  basculer(TEvenementAnnulationLoginServeur::De<&TTraceurEvenementsTcp::SurAnnulationLogin>(this));
  basculer(TEvenementSignalementAbsencePasserelle::De<&TTraceurEvenementsTcp::SurAbsencePasserelle>(this));
  basculer(TEvenementSignalementSessionReloginAbsente::De<&TTraceurEvenementsTcp::SurSessionReloginAbsente>(this));
}

// ---- The choice kept in the settings

void TTraceurEvenementsTcp::RestaurerChoix() {
  // Without a settings store the journal stays on, as the constructor's options made it.
  if (!FPersistance) return;
  TNoeudDOM noeud;
  bool modele = false;
  int32_t version = 0;
  // When the node is missing the current state is kept. The modele and version results are
  // required by the call but not used.
  if (!FPersistance->AtteindreNoeud(kNoeudJournauxEvenementsTcp, noeud, modele, version)) return;
  // The journal's current state serves as the default, so a node without the child changes
  // nothing.
  FJournal->SetActif(TXMLUtils::ValeurBool(noeud, kNoeudTracesConnexionsTcp, FJournal->GetActif()));
}

void TTraceurEvenementsTcp::EnregistrerChoix() {
  // Without a store the choice lasts only as long as this object.
  if (!FPersistance) return;
  const TNoeudDOM noeud = FPersistance->AjouterNoeud(kNoeudJournauxEvenementsTcp, 1, false);
  // One child only, whatever the node held: the first one is what is read.
  for (const TNoeudDOM& ancien : TXMLUtils::SelectionnerNoeuds(noeud, kNoeudTracesConnexionsTcp))
    TXMLUtils::SupprimerNoeud(ancien);
  // The state is read back from the journal, which is why Activer and Desactiver call SetActif
  // before saving.
  TXMLUtils::AjouterNoeudBool(noeud, kNoeudTracesConnexionsTcp, FJournal->GetActif());
  // A write refused by another process's change is told to the store's
  // change handler: nothing more to do here.
  static_cast<void>(FPersistance->EcrireFichier());
}

// ---- ITraceurEvenementsTcp

bool TTraceurEvenementsTcp::GetActif() { return FJournal->GetActif(); }

void TTraceurEvenementsTcp::Activer() {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Must come before EnregistrerChoix, which saves whatever state the journal has by then.
  FJournal->SetActif(true);
  EnregistrerChoix();
}

void TTraceurEvenementsTcp::Desactiver() {
  QL_VERIFIER_SEQUENCE(FSequence);
  FJournal->SetActif(false);
  EnregistrerChoix();
}

void TTraceurEvenementsTcp::EcrireFormat(TPatternExecution AFormat, std::initializer_list<TVarRec> aArgs) {
  // Passed on without testing the state here; EcrireFormatSiActif does test it.
  FJournal->EcrireFormat(AFormat, aArgs);
}

void TTraceurEvenementsTcp::EcrireFormatSiActif(TPatternExecution AFormat, std::initializer_list<TVarRec> aArgs) {
  // Spares the formatting when the journal is off. The arguments have already been evaluated by
  // the caller, so costly ones still have to be guarded there.
  if (FJournal->GetActif()) FJournal->EcrireFormat(AFormat, aArgs);
}

// ---- The communication service's events

void TTraceurEvenementsTcp::TraiterActivationComm() { FJournal->Ecrire(u"{\"Event\":\"ActivationComm\"}"); }

void TTraceurEvenementsTcp::TraiterDesactivationComm() { FJournal->Ecrire(u"{\"Event\":\"DesactivationComm\"}"); }

void TTraceurEvenementsTcp::TraiterOuvertureCanal(uint64_t ACanal, const String& ANomCanal) {
  // Tested first, so the description is not parsed for a line that would not be written.
  if (!FJournal->GetActif()) return;
  // The description is inserted as a JSON value: written again from its
  // parsed form, or as an escaped text when it is not a JSON object.
  String description;
  // The format below has no quotes around InfoCanal, so this step must supply a complete JSON
  // value: the object {"a":1} goes in as it is, while the plain text abc goes in as "abc" with its
  // quotes.
  if (!JsonSurUneLigneTraceTcp(ANomCanal, description))
    description = u"\"" + EchapperTexteTraceTcp(ANomCanal) + u"\"";
  // Channel 12 is written as "CN_12".
  FJournal->EcrireFormat(u"{\"Event\":\"OuvertureCanalComm\",\"IdCanal\":\"CN_%0:d\",\"InfoCanal\":%1:s}", ACanal,
                         description);
}

void TTraceurEvenementsTcp::TraiterFermetureCanal(uint64_t ACanal) {
  FJournal->EcrireFormat(u"{\"Event\":\"FermetureCanalComm\",\"IdCanal\":\"CN_%d\"}", ACanal);
}

void TTraceurEvenementsTcp::TraiterErreurComm(uint64_t ACanal, const String& AMessage, int32_t AGravite) {
  // The placeholders are numbered because the arguments do not follow the order of the method's
  // parameters: 0 is the severity, written as a bare number, 1 the channel and 2 the message.
  FJournal->EcrireFormat(u"{\"Event\":\"ErreurComm\",\"Gravite\":%0:d,\"IdCanal\":\"CN_%1:d\",\"Message\":\"%2:s\"}",
                         AGravite, ACanal, EchapperTexteTraceTcp(AMessage));
}

// ---- The interlocutor's events

bool TTraceurEvenementsTcp::EstTrace(const IPtr<IInterlocuteur>& AInterlocuteur) const {
  if (!AInterlocuteur) return false;
  const uint32_t roles = AInterlocuteur->GetRoles();
  // An interlocutor without a role is traced whatever the mask; otherwise one common bit is
  // enough. With mask 4, roles 6 pass because 6 & 4 = 4, and roles 2 do not.
  return roles == 0 || (roles & FMasqueGenres) != 0;
}

int32_t TTraceurEvenementsTcp::NombreInterlocuteursTraces() {
  int32_t nombre = 0;
  // Counted afresh for each line, with the same filter as the lines themselves. FInterlocuteur is
  // set whenever this runs from an event, since the delegate that brings the event exists only
  // then.
  for (const IPtr<IInterlocuteur>& interlocuteur : FInterlocuteur->GetInterlocuteursConnectes())
    if (EstTrace(interlocuteur)) ++nombre;
  return nombre;
}

void TTraceurEvenementsTcp::SurConnexionInterlocuteur(const IPtr<IInterlocuteur>& AInterlocuteur) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // The cheap tests come before the connection details are collected.
  if (!EstTrace(AInterlocuteur) || !FJournal->GetActif()) return;
  TypeInfosConnexionAppelant infos;
  // An interlocutor whose connection details cannot be found gives no line.
  if (!InfosConnexionVers(FInterlocuteur, AInterlocuteur->GetIdentifiantDistant(), infos)) return;
  String idCanal;
  String adresseIp;
  // Both the channel identifier and the address are required: if one is missing, no partial line
  // is written. The null test has to stay first, as the two calls use the pointer.
  if (!infos.InfoProtectionCanal || !TUtilitaireInfoProtection::TryGetId(infos.InfoProtectionCanal.Get(), idCanal) ||
      !TUtilitaireInfoProtection::TryGetAdresseIp(infos.InfoProtectionCanal.Get(), adresseIp))
    return;
  // These four stay empty when the caller sent no application information; the line is then still
  // written, with empty values.
  String produit;
  String application;
  String distribution;
  String version;
  if (infos.InfoApplication) {
    produit = TexteProduitTraceTcp(infos.InfoApplication->Produit());
    application = TexteGenreApplicationTraceTcp(infos.InfoApplication->GenreApplication());
    distribution = TextePaysTraceTcp(infos.InfoApplication->Pays());
    version = infos.InfoApplication->GetVersion().EnChaine();
  }
  // The fourteen placeholders are filled by position, so a member added to the text needs its
  // argument at the same rank. Names and descriptions received from the other side are escaped;
  // the options text is made of fixed words and goes in as it is.
  FJournal->EcrireFormat(
      u"{\"Event\":\"ConnexionInterlocuteur\",\"IdCanal\":\"%s\",\"IntPasserelle\":\"%s\",\"IntOrig\":\"%s\","
      u"\"AdresseIp\":\"%s\",\"NomPoste\":\"%s\",\"IdBlacklistage\":\"%s\",\"processID\":\"%s\",\"produit\":\"%s\","
      u"\"application\":\"%s\",\"distribution\":\"%s\",\"version\":\"%s\",\"Os\":\"%s\",\"Options\":\"%s\","
      u"\"NbInterlocuteurs\":%d}",
      EchapperTexteTraceTcp(idCanal), EchapperTexteTraceTcp(infos.IdInterlocuteurApresCanal),
      AInterlocuteur->GetIdentifiantDistant().EnTexte(), EchapperTexteTraceTcp(adresseIp),
      EchapperTexteTraceTcp(infos.NomPoste), infos.IdBlacklistage.EnTexte(), EchapperTexteTraceTcp(infos.ProcessId),
      EchapperTexteTraceTcp(produit), EchapperTexteTraceTcp(application), EchapperTexteTraceTcp(distribution),
      EchapperTexteTraceTcp(version), EchapperTexteTraceTcp(infos.InformationsOS),
      OptionsLancementTraceTcp(infos.Options), NombreInterlocuteursTraces());
}

void TTraceurEvenementsTcp::SurDeconnexionInterlocuteur(const IPtr<IInterlocuteur>& AInterlocuteur) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // The connection details are not looked up here, so a disconnection can be written for an
  // interlocutor whose connection gave no line.
  if (!EstTrace(AInterlocuteur) || !FJournal->GetActif()) return;
  // IntOrig holds the same remote identifier as in the connection line, which lets a reader pair
  // the two.
  FJournal->EcrireFormat(u"{\"Event\":\"DeconnexionInterlocuteur\",\"IntOrig\":\"%s\",\"NbInterlocuteurs\":%d}",
                         AInterlocuteur->GetIdentifiantDistant().EnTexte(), NombreInterlocuteursTraces());
}

void TTraceurEvenementsTcp::SurTraceInterlocuteur(const String& AMessage) {
  // Only a JSON object goes in, written again on one line.
  SansErreurTraceTcp([&] {
    String ligne;
    // The message is the whole line, with no event name added. Anything that is not a JSON object
    // is dropped without a trace, and nothing is parsed while the journal is off.
    if (FJournal->GetActif() && JsonSurUneLigneTraceTcp(AMessage, ligne)) FJournal->Ecrire(ligne);
  });
}

// ---- The login events

void TTraceurEvenementsTcp::SurInitialisationLogin(const TGUID& AIdInterlocuteur, const TGUID& AIdPasserelle,
                                                   const String& ANomCanal) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // While the journal is off the description is not parsed, so a malformed one raises nothing.
  if (!FJournal->GetActif()) return;
  // A channel description without its identifier reaches the event's caller.
  const String idCanal = TUtilitaireInfoProtection::GetId(RefJsonObjectDepuisChaine(ANomCanal).Get());
  // A null gateway GUID is written as an empty string, while the source identifier is written in
  // full whatever its value.
  FJournal->EcrireFormat(u"{\"Event\":\"Initialisationlogin\",\"IdCanal\":\"%s\",\"IntPasserelle\":\"%s\","
                         u"\"IntSrc\":\"%s\"}",
                         EchapperTexteTraceTcp(idCanal), GuidOuVideTraceTcp(AIdPasserelle), AIdInterlocuteur.EnTexte());
}

void TTraceurEvenementsTcp::SurReponseIdentification(const String&, const TGUID& AIdInterlocuteur, bool,
                                                     uint8_t AGenreUtilisateur, uint32_t AIdentUtilisateur,
                                                     const String& AStrIdentite, TypeResultatReponseLogin AResultat) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // The sequence check above stays outside the wrapper, so whatever it raises is not swallowed
  // with the writing errors.
  SansErreurTraceTcp([&] {
    // Success and the listed failures each give a line; other results give none. The user kind is
    // widened from uint8_t to int32_t so that it is formatted as a number and not as a character.
    if (AResultat == RRL_LoginOk)
      FJournal->EcrireFormat(u"{\"Event\":\"Identification\",\"IntSrc\":\"%s\",\"Identite\":\"%s\","
                             u"\"GenreUtilisateur\":%d,\"IdentUtilisateur\":%d}",
                             AIdInterlocuteur.EnTexte(), EchapperTexteTraceTcp(AStrIdentite),
                             static_cast<int32_t>(AGenreUtilisateur), AIdentUtilisateur);
    else if (EstEchecIdentificationTraceTcp(AResultat))
      FJournal->EcrireFormat(u"{\"Event\":\"EchecIdentification\",\"IntSrc\":\"%s\",\"Raison\":\"%s\"}",
                             AIdInterlocuteur.EnTexte(), RaisonTraceTcp(AResultat));
  });
}

void TTraceurEvenementsTcp::SurReponseAuthentification(const String&, const TGUID& AIdInterlocuteur, bool,
                                                       TypeResultatReponseLogin AResultat) {
  QL_VERIFIER_SEQUENCE(FSequence);
  SansErreurTraceTcp([&] {
    // Uses the same failure list as the identification step. The line carries no identity: IntSrc
    // is what links it to the identification line of the same interlocutor.
    if (AResultat == RRL_LoginOk)
      FJournal->EcrireFormat(u"{\"Event\":\"Authentification\",\"IntSrc\":\"%s\"}", AIdInterlocuteur.EnTexte());
    else if (EstEchecIdentificationTraceTcp(AResultat))
      FJournal->EcrireFormat(u"{\"Event\":\"EchecAuthentification\",\"IntSrc\":\"%s\",\"Raison\":\"%s\"}",
                             AIdInterlocuteur.EnTexte(), RaisonTraceTcp(AResultat));
  });
}

void TTraceurEvenementsTcp::SurReponseLogin(const TGUID& AIdInterlocuteurLogin, const TGUID& AIdSession, uint8_t,
                                            TypeStatutConnexion AStatutObtenu, TypeResultatReponseLogin AResultat) {
  QL_VERIFIER_SEQUENCE(FSequence);
  SansErreurTraceTcp([&] {
    // Success carries the session and the status obtained, failure only the reason, taken from the
    // login step's own list. The status text is loaded from a resource, so it is escaped like any
    // outside text.
    if (AResultat == RRL_LoginOk)
      FJournal->EcrireFormat(u"{\"Event\":\"Login\",\"IntSrc\":\"%s\",\"IdSession\":\"%s\",\"Statut\":\"%s\"}",
                             AIdInterlocuteurLogin.EnTexte(), AIdSession.EnTexte(),
                             EchapperTexteTraceTcp(TexteStatutConnexionTraceTcp(AStatutObtenu)));
    else if (EstEchecLoginTraceTcp(AResultat))
      FJournal->EcrireFormat(u"{\"Event\":\"EchecLogin\",\"IntSrc\":\"%s\",\"Raison\":\"%s\"}",
                             AIdInterlocuteurLogin.EnTexte(), RaisonTraceTcp(AResultat));
  });
}

void TTraceurEvenementsTcp::SurAnnulationLogin(const TGUID& AIdSession) {
  QL_VERIFIER_SEQUENCE(FSequence);
  SansErreurTraceTcp([&] {
    // IdSession is the only link to the login line, which uses the same member name.
    FJournal->EcrireFormat(u"{\"Event\":\"AnnulationLogin\",\"IdSession\":\"%s\"}", AIdSession.EnTexte());
  });
}

void TTraceurEvenementsTcp::SurAbsencePasserelle(const TGUID& AIdPasserelle) {
  QL_VERIFIER_SEQUENCE(FSequence);
  SansErreurTraceTcp([&] {
    // The gateway is under "IdPasserelle" here, but under "IntPasserelle" in the connection and
    // initialisation lines; a reader has to look for both names.
    FJournal->EcrireFormat(u"{\"Event\":\"AbsencePasserelle\",\"IdPasserelle\":\"%s\"}", AIdPasserelle.EnTexte());
  });
}

void TTraceurEvenementsTcp::SurSessionReloginAbsente(const TGUID& AIdInterlocuteurLogin, const TGUID& AJetonLogin) {
  QL_VERIFIER_SEQUENCE(FSequence);
  SansErreurTraceTcp([&] {
    // The login token received is written under the member name "IdSession".
    FJournal->EcrireFormat(
        u"{\"Event\":\"SessionReloginAbsente\",\"IdInterlocuteurLogin\":\"%s\",\"IdSession\":\"%s\"}",
        AIdInterlocuteurLogin.EnTexte(), AJetonLogin.EnTexte());
  });
}

}  // namespace ql
