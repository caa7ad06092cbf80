/*
 * Publishes a set of projects and their journal pages through one HTTP server, which it creates,
 * starts, stops and configures. The constructor stores the parts; ApresConstruction then loads the
 * projects, declares the routes, reads the saved options and creates the server without activating
 * it. Demarrer reads the publication settings, makes the server again if its URL has changed, sets
 * its filter and root, then activates it. Arreter deactivates it and can empty the router; Fermer
 * does both and releases the server. The options live in fields that the setters change and write
 * to the settings.
 */
#include "web/http/gestion/GestionServeurHttp.h"

#include <algorithm>
#include <new>

#include "comm/Type_ParametresPublication.h"
#include "comm/http/UtilitaireConnexionHttp.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/configuration/AdminConfigHttp.h"
#include "framework/configuration/XMLUtils.h"
#include "framework/systeme/QLPath.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "framework/traces/JournalHttpPeriodiqueSimple.h"
#include "platform/texte/MappageTexte.h"
#include "web/http/CompresseurHttp.h"
#include "web/http/journaux/TraitementRequeteConsultationJournalHttp.h"

namespace ql {

namespace {

// The loopback blocks of the journal pages.
TypeBlocIp BlocBoucleLocaleIPv4GestionHttp() { return BlocIpDepuisAdresse(ChaineEnAdresseIp(u"127.0.0.0"), 8); }
// A prefix of 128 bits covers the single address ::1, whereas the 8 bits used for IPv4 cover every
// address beginning with 127.
TypeBlocIp BlocBoucleLocaleIPv6GestionHttp() { return BlocIpDepuisAdresse(ChaineEnAdresseIp(u"::1"), 128); }

// A page of a server that the journal pages list: it shows what the
// journals show, so it runs, as they do, only for a session the
// authorisation accepts (403 otherwise). Its own handler keeps its address
// control.
class TPageJournauxServeurGestionHttp final : public TTraitementRequeteHttp {
 public:
  TPageJournauxServeurGestionHttp(std::unique_ptr<TTraitementRequeteHttp> APage,
                                  IPtr<IAutorisationJournauxHttp> AAutorisation)
      : FPage(std::move(APage)), FAutorisation(std::move(AAutorisation)) {}

  // The checks are forwarded because the address control and the caller filter are set on the
  // inner page, not on this wrapper: answering here would ignore them.
  bool Verifier(TEchangeConnexionHttp& AEchange) override { return FPage->Verifier(AEchange); }
  bool VerifierPost(TEchangeConnexionHttp& AEchange) override { return FPage->VerifierPost(AEchange); }
  bool AccepterSessionCourante(TEchangeConnexionHttp& AEchange) override {
    return FPage->AccepterSessionCourante(AEchange);
  }
  void ComposerReponse(TEchangeConnexionHttp& AEchange) override {
    // A missing authorisation counts as a refusal. The session is asked about at each request, so
    // one that loses its right is refused at its next request.
    if (!FAutorisation || !FAutorisation->SessionCouranteAutorisee()) {
      AEchange.RepondreInterdit();
      return;
    }
    FPage->ComposerReponse(AEchange);
  }

 private:
  // Owns the page, while the consultation handler's list keeps plain pointers to it, which
  // AppliquerBlocsPagesJournaux follows.
  const std::unique_ptr<TTraitementRequeteHttp> FPage;
  const IPtr<IAutorisationJournauxHttp> FAutorisation;
};

}  // namespace

TGestionServeurHttp::TGestionServeurHttp(String AIdentifiant, uint32_t AVerbes,
                                         IPtr<IPersistanceParametresApplicatif> APersistance,
                                         String ADossierJournaux, std::vector<TypeProjetHttp> AProjets,
                                         IPtr<IFournisseurIPAutorisees> AFournisseurIPAutorisees,
                                         IPtr<IParametresPublicationServeurHttp> AParametresPublication,
                                         IPtr<IListeJournauxHttp> AListeJournaux, uint8_t AModeAccesJournaux,
                                         platform::TParametresServeurHttp AParametresServeur)
    : TImplemente(true),
      FIdentifiant(std::move(AIdentifiant)),
      FVerbes(AVerbes),
      FPersistance(std::move(APersistance)),
      FDossierJournaux(std::move(ADossierJournaux)),
      FProjets(std::move(AProjets)),
      FFournisseurIPAutorisees(std::move(AFournisseurIPAutorisees)),
      FParametresPublication(std::move(AParametresPublication)),
      FListeJournaux(std::move(AListeJournaux)),
      FModeAccesJournaux(AModeAccesJournaux),
      FParametresServeur(std::move(AParametresServeur)) {
  // Without a list, both journals stay null: JournaliserApplication then writes nothing, and the
  // server is created with a null exception journal.
  if (FListeJournaux) {
    FJournalApplication = FListeJournaux->GetJournal(kNomJournalApplicationHttp);
    FJournalExceptions = FListeJournaux->GetJournal(kNomJournalExceptionsHttp);
  }
  FCompresseurs.AjouterCompresseur(Creer<TCompresseurGZip>());
  FCompresseurs.AjouterCompresseur(Creer<TCompresseurDeflate>());
  FCompresseurs.SetActif(true);
  FConteneurProjets = std::make_unique<TConteneurProjetsHttp>();
  // The callback captures this object, so it is tied to FJeton: once the destructor revokes the
  // token, the container can no longer reach AfficherMessage.
  FConteneurProjets->SetCallbackMessage(
      FJeton.Lier([this](const String& ATitre, const String& AMessage) { AfficherMessage(ATitre, AMessage); }));
}

TGestionServeurHttp::~TGestionServeurHttp() {
  // The shown messages are the derived class's, gone by now; the server's
  // release below may run the loop.
  FJeton.Revoquer();
  FGestionnaireJournaux.Vider();
  FConteneurProjets.reset();
  // The derived class is gone: only the base's release runs here; the
  // owner's Fermer() has let the derived one run.
  TGestionServeurHttp::LibererServeur();
}

// Kept out of the constructor, where a virtual call would not reach a derived class. It has to run
// before Demarrer is of use, since it loads the projects and declares the routes; a second call
// does nothing.
void TGestionServeurHttp::ApresConstruction() {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (FConstruit) return;
  FConstruit = true;
  // In the mode without pages, neither the authorisation nor the handler exists, and the later
  // steps recognise this by their null pointers.
  if (FModeAccesJournaux != kModeJournauxHttpSansPages) {
    FAutorisationJournaux = CreerAutorisationJournaux();
    FTraitementConsultationJournalCree =
        std::make_unique<TTraitementRequeteConsultationJournalHttp>(FAutorisationJournaux);
    // A plain pointer is kept because DeclarerRoutesJournaux moves the ownership to the router. It
    // stays valid until the router is emptied.
    FTraitementConsultationJournal = FTraitementConsultationJournalCree.get();
  }
  ChargerProjets();
  InitialiserJournaux(TPath::Make(FDossierJournaux, FIdentifiant) + u"/");
  DeclarerTraitements();
  DeclarerRoutesJournaux();
  // Ends by setting the address filter of the journal pages, which is thus in place before the
  // server is created.
  LireOptions();
  CreerServeur();
}

void TGestionServeurHttp::Fermer() {
  QL_VERIFIER_SEQUENCE(FSequence);
  Arreter(true);
  LibererServeur();
}

// The identifier is put in upper case, so "Web1" and "WEB1" share the node
// "GESTIONSERVEURHTTP_WEB1".
String TGestionServeurHttp::NomNoeudOptions(StringView AIdentifiant) {
  return Format(u"GESTIONSERVEURHTTP_%s", String(platform::MajusculesInvariantes(AIdentifiant)));
}

String TGestionServeurHttp::UrlEcoute(bool AChiffre, StringView AAdresseEcoute, uint16_t APortTcp,
                                      StringView ARacine) {
  // The publication's own form: "+" for every address, an IPv6 address in
  // brackets, the root between slashes.
  TypeParametresPublication parametres;
  parametres.Chiffre = AChiffre;
  parametres.AdresseIPEcoute = String(AAdresseEcoute);
  parametres.PortTcpEcoute = APortTcp;
  while (!ARacine.empty() && ARacine.front() == u'/') ARacine.remove_prefix(1);
  while (!ARacine.empty() && ARacine.back() == u'/') ARacine.remove_suffix(1);
  // The slashes at both ends are gone by now, however many there were: "/ql/" gives "ql", and "/"
  // gives an empty root.
  parametres.Racine = String(ARacine);
  return parametres.GetUrlEcoute();
}

// The loopback blocks are in the list whatever the option, so local access does not depend on it.
// With two support blocks, the list has four entries when remote access is allowed and two when it
// is not.
std::vector<TypeBlocIp> TGestionServeurHttp::BlocsPagesJournaux(bool AAutoriserLogADistance,
                                                                std::span<const TypeBlocIp> ABlocsSupport) {
  std::vector<TypeBlocIp> blocs = {BlocBoucleLocaleIPv4GestionHttp()};
  if (AAutoriserLogADistance) blocs.insert(blocs.end(), ABlocsSupport.begin(), ABlocsSupport.end());
  blocs.push_back(BlocBoucleLocaleIPv6GestionHttp());
  return blocs;
}

void TGestionServeurHttp::ChargerProjets() {
  for (const TypeProjetHttp& projet : FProjets) {
    // The production and debug lists both begin with a translation file of their own, made with
    // true here and false below, followed by the project's virtual files.
    TFichiersVirtuelsProjetHttp fichiersProd = {
        Creer<TImplFichierVirtuelTraductions>(projet.FuncBlocTraductionHttp, true)};
    fichiersProd.insert(fichiersProd.end(), projet.FichiersVirtuels.begin(), projet.FichiersVirtuels.end());
    FConteneurProjets->AjouterProjet(
        projet.Identifiant, std::make_unique<TProjetHttpProd>(projet.Identifiant, true, std::move(fichiersProd)),
        false);
    // The debug version is added beside the production one, under the same identifier; the last
    // argument of AjouterProjet tells them apart.
    if (!OptionsLibrairies().debug) continue;
    TFichiersVirtuelsProjetHttp fichiersDebug = {
        Creer<TImplFichierVirtuelTraductions>(projet.FuncBlocTraductionHttp, false)};
    fichiersDebug.insert(fichiersDebug.end(), projet.FichiersVirtuels.begin(), projet.FichiersVirtuels.end());
    FConteneurProjets->AjouterProjet(projet.Identifiant,
                                     std::make_unique<TProjetHttpDebug>(projet.FichierMainDebug,
                                                                        std::move(fichiersDebug),
                                                                        projet.PartieProtegeeHttp, false, false),
                                     true);
  }
}

void TGestionServeurHttp::DeclarerRoutesJournaux() {
  // Null in the mode without pages, and also once the handler has been moved to the router, so the
  // routes cannot be declared twice.
  if (!FTraitementConsultationJournalCree) return;
  const bool controle = FModeAccesJournaux != kModeJournauxHttpOuverts;
  FTraitementConsultationJournalCree->SetAvecControleIPAutorisees(controle);
  // The list is read before the next statement moves the handler away and leaves this pointer
  // null.
  const std::vector<TypeJournauxServeur> serveurs = FTraitementConsultationJournalCree->GetListeJournauxServeur();
  FAiguilleur.AjouterLienUrl(GRH_Get, kUrlPageJournauxHttp, std::move(FTraitementConsultationJournalCree));
  for (const TypeJournauxServeur& serveur : serveurs) {
    // The server's identifier is part of the URL, which keeps the servers' pages apart: "2" gives
    // "ConnexionEnCours2.html". A page the server lacks is null and gets no route.
    const std::pair<TTraitementRequeteHttp*, String> pages[] = {
        {serveur.TraitementConnexionEnCours, u"ConnexionEnCours" + serveur.Id + u".html"},
        {serveur.TraitementBlackListEnCours, u"BlacklistEnCours" + serveur.Id + u".html"},
        {serveur.TraitementTest, u"Test" + serveur.Id + u".html"},
        {serveur.TraitementDiagnosticCAS, u"diagnosticCAS" + serveur.Id + u".xml"},
    };
    for (const auto& [page, url] : pages) {
      if (!page) continue;
      page->SetAvecControleIPAutorisees(controle);
      // Ownership of the page passes to the wrapper here. A page must therefore appear once in all
      // the lists and belong to nobody else, or it would be deleted twice.
      FAiguilleur.AjouterLienUrl(GRH_Get, url,
                                 std::make_unique<TPageJournauxServeurGestionHttp>(
                                     std::unique_ptr<TTraitementRequeteHttp>(page), FAutorisationJournaux));
    }
  }
}

void TGestionServeurHttp::AppliquerBlocsPagesJournaux() {
  FBlocsPagesJournaux = BlocsPagesJournaux(GetAutoriserLogADistance(), FBlocsSupportDistant);
  // Null without journal pages, and after Arreter(true), when the router has destroyed the pages:
  // the pointers in the lists must not be followed then.
  if (!FTraitementConsultationJournal) return;
  FTraitementConsultationJournal->FiltrerAppelants(FBlocsPagesJournaux);
  for (const TypeJournauxServeur& serveur : FTraitementConsultationJournal->GetListeJournauxServeur())
    for (TTraitementRequeteHttp* page : serveur.GetTraitements()) page->FiltrerAppelants(FBlocsPagesJournaux);
}

// Takes effect at once on the pages, provided GetAutoriserLogADistance allows remote access;
// otherwise the blocks wait in the field. They are not written to the settings.
void TGestionServeurHttp::SetBlocsSupportDistant(std::vector<TypeBlocIp> ABlocs) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FBlocsSupportDistant = std::move(ABlocs);
  AppliquerBlocsPagesJournaux();
}

void TGestionServeurHttp::JournaliserApplication(const String& ALigne) {
  if (FJournalApplication) FJournalApplication->Ecrire(ALigne);
}

// Reads the options into the fields. A field keeps its current value when there is no persistence,
// no node, a node of another version, or a node without the section concerned.
void TGestionServeurHttp::LireOptions() {
  TNoeudDOM noeud;
  bool modele = false;
  int32_t version = 1;
  if (FPersistance && FPersistance->AtteindreNoeud(NomNoeudOptions(FIdentifiant), noeud, modele, version)) {
    if (modele) {
      // Found only in the model: the settings get the node at once, with the
      // current values.
      static_cast<void>(EcrireOptions());  // a refused write leaves the defaults in force
    } else if (version == kVersionOptions) {
      if (TXMLUtils::ExisteNoeud(noeud, kNoeudOptions)) {
        const int32_t valeur =
            TXMLUtils::ValeurInt(noeud, String(kNoeudOptions) + u"/" + kAutoriserLogADistance, 0);
        // The low byte alone counts: 1 and 2 read as true, 0 and 256 as false.
        FAutoriserLogADistance = static_cast<uint8_t>(valeur) != 0;
      }
      if (TXMLUtils::ExisteNoeud(noeud, kNoeudLogoDepartement)) {
        FUrlImageLogo = TXMLUtils::ValeurTexte(noeud, String(kNoeudLogoDepartement) + u"/" + kUrlImage, u"");
        FUrlLienLogo = TXMLUtils::ValeurTexte(noeud, String(kNoeudLogoDepartement) + u"/" + kUrlLien, u"");
      }
      if (TXMLUtils::ExisteNoeud(noeud, kNoeudCollectivite)) {
        FGenreCollectivite =
            TXMLUtils::ValeurCardinal(noeud, String(kNoeudCollectivite) + u"/" + kGenreCollectivite, 0);
      }
    }
  }
  // Outside the conditions above, so that the pages get their filter even when nothing could be
  // read.
  AppliquerBlocsPagesJournaux();
}

// Without persistence, the options live in memory only and this counts as a success. Otherwise the
// result is that of the file write, which comes last, once the node is complete.
bool TGestionServeurHttp::EcrireOptions() {
  if (!FPersistance) return true;
  const TNoeudDOM noeud = FPersistance->AjouterNoeud(NomNoeudOptions(FIdentifiant), kVersionOptions, false);
  for (const char16_t* nom : {kNoeudOptions, kNoeudLogoDepartement, kNoeudCollectivite}) {
    // The old section goes before the new one is added; without this, each write would leave one
    // more section of the same name.
    if (const TNoeudDOM ancien = TXMLUtils::SelectionnerNoeud(noeud, nom)) TXMLUtils::SupprimerNoeud(ancien);
  }
  const TNoeudDOM options = TXMLUtils::AjouterNoeudFils(noeud, kNoeudOptions);
  TXMLUtils::AjouterNoeudInt(options, kAutoriserLogADistance, FAutoriserLogADistance ? 1 : 0);
  const TNoeudDOM logo = TXMLUtils::AjouterNoeudFils(noeud, kNoeudLogoDepartement);
  TXMLUtils::AjouterNoeudTexte(logo, kUrlImage, FUrlImageLogo);
  TXMLUtils::AjouterNoeudTexte(logo, kUrlLien, FUrlLienLogo);
  const TNoeudDOM collectivite = TXMLUtils::AjouterNoeudFils(noeud, kNoeudCollectivite);
  TXMLUtils::AjouterNoeudCard(collectivite, kGenreCollectivite, FGenreCollectivite);
  return FPersistance->EcrireFichier();
}

bool TGestionServeurHttp::SetAutoriserLogADistance(bool AValeur) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // An unchanged value counts as a success without rewriting the file or the filters.
  if (AValeur == FAutoriserLogADistance) return true;
  FAutoriserLogADistance = AValeur;
  const bool ecrit = EcrireOptions();
  // Applied even if the write failed: the new value is in force for this run, and the false
  // returned says that it was not saved.
  AppliquerBlocsPagesJournaux();
  return ecrit;
}

// The mode comes before the saved option: open gives true, controlled gives the option, any other
// mode gives false. With the option at false, an open server still lets the support blocks in.
bool TGestionServeurHttp::GetAutoriserLogADistance() {
  switch (FModeAccesJournaux) {
    case kModeJournauxHttpOuverts:
      return true;
    case kModeJournauxHttpControles:
      return FAutoriserLogADistance;
    default:
      return false;
  }
}

// The whole set of options is written, not just the logo, so the other sections are rewritten from
// their current fields.
bool TGestionServeurHttp::SetLogoDepartement(const String& AUrlImage, const String& AUrlLien) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FUrlImageLogo = AUrlImage;
  FUrlLienLogo = AUrlLien;
  return EcrireOptions();
}

bool TGestionServeurHttp::SetGenreCollectivite(uint32_t AGenre) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FGenreCollectivite = AGenre;
  return EcrireOptions();
}

// Also false while there is no server, before ApresConstruction or after its release.
bool TGestionServeurHttp::EstActif() { return FServeur && FServeur->EstActif(); }

bool TGestionServeurHttp::AjouterAbonne(const IPtr<IAbonneServeurHttp>& AAbonne) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Refused while there is no server, so subscribers are to be added between ApresConstruction and
  // Fermer.
  if (!FServeur || !AAbonne) return false;
  // The list lets CreerServeur hand the subscribers to a new server; the search keeps a subscriber
  // from being listed twice.
  if (std::find(FAbonnes.begin(), FAbonnes.end(), AAbonne) == FAbonnes.end()) FAbonnes.push_back(AAbonne);
  FServeur->AjouterAbonne(AAbonne);
  return true;
}

void TGestionServeurHttp::RetirerAbonne(const IPtr<IAbonneServeurHttp>& AAbonne) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Taken off the list even when there is no server, so that one made later does not receive it
  // again.
  std::erase(FAbonnes, AAbonne);
  if (FServeur) FServeur->RetirerAbonne(AAbonne);
}

void TGestionServeurHttp::CreerServeur() {
  // The server gets the addresses of the router, the compressors and the journal manager, members
  // of this object, and must be released before they go. FUrlEcoute has to be set beforehand if
  // the URL is to change.
  FServeur = Creer<TServeurConnexionHttp>(FUrlEcoute, &FAiguilleur, &FCompresseurs, &FGestionnaireJournaux,
                                          FImpersonnalisation, IPtr<ICustomJournal>(FJournalExceptions), FVerbes,
                                          FParametresServeur);
  // The subscribers follow the server when it is made again.
  for (const IPtr<IAbonneServeurHttp>& abonne : FAbonnes) FServeur->AjouterAbonne(abonne);
}

// Can be called again without effect, as happens when the destructor follows Fermer. The server is
// closed explicitly because other references may keep the object alive after this one is dropped.
// The subscribers stay listed.
void TGestionServeurHttp::LibererServeur() {
  if (!FServeur) return;
  FServeur->Fermer();
  FServeur = nullptr;
}

void TGestionServeurHttp::Demarrer() {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Projects that failed to load are reported, but they do not prevent the start.
  if (!FConteneurProjets->GetErreursChargement().empty()) {
    AfficherMessage(ChargerChaineRessource(GestionServeurHttp_RS_PublicationImpossible),
                    FConteneurProjets->MessageErreursChargement(false));
  }
  // A failure is journalled and shown but not passed to the caller, who has to ask EstActif()
  // whether the server runs.
  try {
    AvantDemarrage();
    bool chiffre = false;
    uint16_t port = 0;
    String adresse, racine, complement, nomMachine;
    // Without publication settings, the values above stand: no encryption, port 0, empty address
    // and root.
    if (FParametresPublication) {
      FParametresPublication->GetParametresEcoute(chiffre, port, adresse, racine, complement, nomMachine);
    }
    // Done before the server is touched: if the certificate check throws, the server and its URL
    // stay as they were.
    if (chiffre) {
      TAdminConfigHttp configuration = FParametresServeur.DossierConfiguration.empty()
                                           ? TAdminConfigHttp()
                                           : TAdminConfigHttp(Utf8VersString(FParametresServeur.DossierConfiguration));
      configuration.VerifierLiaisonsCertificatsAveclePort(port);
    }
    const String url = UrlEcoute(chiffre, adresse, port, racine);
    // A server keeps the URL it was made with, so a new one is needed when it changes; otherwise
    // the same instance is started again. FUrlEcoute is set in between because CreerServeur reads
    // it.
    if (!FServeur || url != FServeur->GetPrefixeUrl()) {
      LibererServeur();
      FUrlEcoute = url;
      CreerServeur();
    }
    std::vector<TypeBlocIp> blocs;
    const bool filtrer = FFournisseurIPAutorisees && FFournisseurIPAutorisees->EstActif();
    if (filtrer) {
      std::vector<TypePlageIp> plages;
      for (const String& texte : FFournisseurIPAutorisees->GetListeIP()) {
        TAdresseIp ip;
        // An empty or unreadable entry is skipped without stopping the start. A single address
        // enters as a range whose two ends are equal.
        if (!texte.empty() && TryChaineEnAdresseIp(texte, ip)) AjouterPlageIp(plages, {ip, ip});
      }
      blocs = PlagesIpEnBlocs(plages);
    }
    // Called even when there is no filter, since a server kept from an earlier start would
    // otherwise keep its old one.
    FServeur->SetControleIPAutorisees(filtrer, blocs);
    // The exchanges compare the root with the request's path, which begins
    // with "/".
    FServeur->SetRacine(racine.empty() || racine.front() == u'/' ? racine : u"/" + racine);
    // Comes last, so that the filter and the root are in force before the first request. The
    // journal line follows it and is not written if the activation throws.
    FServeur->SetActif(true);
    JournaliserApplication(ChargerChaineRessource(GestionServeurHttp_RS_DemarrageServeurHttp));
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    const String message = MessageException(e);
    JournaliserApplication(Format(GestionServeurHttp_RS_ErreurDemarrage_SS, FIdentifiant, message));
    AfficherMessage(ChargerChaineRessource(GestionServeurHttp_RS_PublicationImpossible), message);
  }
}

// The steps are independent: an error in stopping the server is journalled, and the container is
// still stopped and the router emptied. A lack of memory alone is passed on and cuts the sequence
// short.
void TGestionServeurHttp::Arreter(bool AViderAiguilleur) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (EstActif()) {
    JournaliserApplication(Format(GestionServeurHttp_RS_ArretServeurHttp_S, FIdentifiant));
    try {
      FServeur->SetActif(false);
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::exception& e) {
      JournaliserApplication(
          Format(GestionServeurHttp_RS_ExceptionArretServeur_SS, NomClasseException(e), MessageException(e)));
    }
  }
  try {
    // Done even if the server was not active, for instance after a failed start.
    FConteneurProjets->ArreterServeur();
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    JournaliserApplication(
        Format(GestionServeurHttp_RS_ExceptionArretConteneur_SS, NomClasseException(e), MessageException(e)));
  }
  if (AViderAiguilleur) {
    // Emptying the router destroys the consultation handler it owns, hence the pointer reset next.
    // The routes are not declared again, as ApresConstruction runs once: a stop to be followed by
    // Demarrer passes false.
    FAiguilleur.Vider();
    FTraitementConsultationJournal = nullptr;
  }
}

// The folder is joined by plain concatenation and must end with "/": "journaux/" gives
// "journaux/Exceptions/.log". ApresConstruction gives InitialiserJournaux a folder of that form.
// The journal is already active when returned.
IPtr<IAdministrationJournal> TUtilitaireGestionServeurHttp::InstancierJournalException(StringView ADossierJournaux) {
  auto journal = Creer<TJournalHttpPeriodiqueSimpleJSON>(kNomJournalExceptionsHttp,
                                                         String(ADossierJournaux) + u"Exceptions/.log", 1, true, 5, 0);
  journal->SetActif(true);
  return IPtr<IAdministrationJournal>(journal);
}

}  // namespace ql
