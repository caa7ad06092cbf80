/*
 * Answers the journal pages of the registered servers: the overview of journals, the files of one
 * journal, the content of one file, and the actions that switch a journal on or off or erase a
 * file. ComposerReponse checks the authorisation, finds the server and journal named in the query,
 * runs the action, then chooses the page. To send a file it leaves the journal and file name in
 * two fields and calls the inherited EnvoyerFichier, which comes back through OuvrirFichier and
 * TypeMimeExtension. Listing, erasing and sending share one rule for file names, so a name that is
 * not shown cannot be asked for.
 */
#include "web/http/journaux/TraitementRequeteConsultationJournalHttp.h"

#include <utility>

#include "framework/base/Comparaisons.h"
#include "framework/base/Format.h"
#include "framework/internet/CodageUrl.h"
#include "framework/reseau/AdresseIp.h"
#include "framework/systeme/QLPath.h"
#include "framework/texte/ConversionChaine.h"
#include "web/http/FiltreFailleXSS.h"

namespace ql {

namespace {

constexpr char16_t kParametreServeurJournalHttp[] = u"j";
constexpr char16_t kParametreNomJournalHttp[] = u"n";
constexpr char16_t kParametreActionJournalHttp[] = u"a";
constexpr char16_t kParametreFichierJournalHttp[] = u"d";
// Action words are compared exactly, unlike server identifiers, which match without regard to
// case: "Activer" on a known journal is answered as not acceptable.
constexpr char16_t kActionActiverJournalHttp[] = u"activer";
constexpr char16_t kActionDesactiverJournalHttp[] = u"desactiver";
constexpr char16_t kActionEffacerJournalHttp[] = u"effacer";

// The name a file of the journal is shown and asked by: its name without
// extension, when that is already fit for a file name; empty otherwise.
String NomAfficheFichierJournalHttp(const TypeInfosFichier& AFichier) {
  const String nom = TPath::ChangerExtension(AFichier.Nom, u"");
  // A name that NomFichierCompatible would alter is dropped rather than corrected, since the
  // corrected name would no longer designate this file when a link brings it back.
  return !nom.empty() && nom == NomFichierCompatible(nom) ? nom : String();
}

// Whether ANom names one of the files the journal lists and shows: exactly
// the name shown, never a path (no separator, no "..", no NUL).
bool EstFichierJournalHttp(IAdministrationJournal& AJournal, StringView ANom) {
  // The length 3 is given because the set contains a NUL: built from the literal alone, the view
  // would stop after the two separators.
  if (ANom.empty() || ANom.find_first_of(StringView(u"/\\\0", 3)) != StringView::npos ||
      ANom.find(u"..") != StringView::npos) {
    return false;
  }
  // The list is read again at each call, so a file removed since the page was shown is refused.
  for (const TypeInfosFichier& fichier : AJournal.ListerFichiers()) {
    if (NomAfficheFichierJournalHttp(fichier) == ANom) return true;
  }
  return false;
}

}  // namespace

// Gives the page handlers the server really has, so callers need no nil test. The pointers are
// lent, not owned.
std::vector<TTraitementRequeteHttp*> TypeJournauxServeur::GetTraitements() const {
  std::vector<TTraitementRequeteHttp*> traitements;
  for (TTraitementRequeteHttp* traitement :
       {TraitementConnexionEnCours, TraitementBlackListEnCours, TraitementTest, TraitementDiagnosticCAS}) {
    if (traitement) traitements.push_back(traitement);
  }
  return traitements;
}

TTraitementRequeteConsultationJournalHttp::TTraitementRequeteConsultationJournalHttp(
    IPtr<IAutorisationJournauxHttp> AAutorisation, IPtr<IImpersonnalisationUtilisateur> AImpersonnalisation)
    : TTraitementRequeteHttpFichier(std::move(AImpersonnalisation)), FAutorisation(std::move(AAutorisation)) {
  const TypeBlocIp boucles[] = {ChaineEnBlocIp(u"127.0.0.0/8"), ChaineEnBlocIp(u"::1/128")};
  FiltrerAppelants(boucles);
}

// Identifiers are not checked for duplicates here: ChercherServeur stops at the first match, so a
// second server under the same identifier could not be reached by its links. Any of the handlers
// may be nil, and its links are then left out.
void TTraitementRequeteConsultationJournalHttp::AddListeJournaux(
    StringView AIdServeur, IPtr<IListeJournauxHttp> AListeJournauxHttp,
    TTraitementRequeteHttp* ATraitementConnexionEnCours, TTraitementRequeteHttp* ATraitementBlackListEnCours,
    TTraitementRequeteHttp* ATraitementTest, TTraitementRequeteHttp* ATraitementDiagnosticCAS) {
  FListeJournauxServeur.push_back({String(AIdServeur), std::move(AListeJournauxHttp), ATraitementConnexionEnCours,
                                   ATraitementBlackListEnCours, ATraitementTest, ATraitementDiagnosticCAS});
}

// The result points into the list, so use it before another server is added.
const TypeJournauxServeur* TTraitementRequeteConsultationJournalHttp::ChercherServeur(StringView AId) const {
  for (const TypeJournauxServeur& serveur : FListeJournauxServeur) {
    if (MemeTexte(serveur.Id, AId)) return &serveur;
  }
  return nullptr;
}

void TTraitementRequeteConsultationJournalHttp::ComposerReponse(TEchangeConnexionHttp& AEchange) {
  // Comes before any parameter is read, so a refused session can neither trigger an action nor
  // learn which servers or journals exist. Without an authorisation object every request is
  // refused.
  if (!FAutorisation || !FAutorisation->SessionCouranteAutorisee()) {
    AEchange.RepondreInterdit();
    return;
  }
  if (FListeJournauxServeur.empty()) {
    AEchange.RepondreNonTrouve();
    return;
  }
  const String idServeur = AEchange.GetValeurParametre(kParametreServeurJournalHttp);
  const String nom = AEchange.GetValeurParametre(kParametreNomJournalHttp);
  const String action = AEchange.GetValeurParametre(kParametreActionJournalHttp);
  const String fichier = AEchange.GetValeurParametre(kParametreFichierJournalHttp);
  // A non-null journal implies that the server and its journal list were found, which is why the
  // action below uses them without testing again. An unknown server, an unknown journal and a
  // missing name all end as a null journal.
  const TypeJournauxServeur* serveur = idServeur.empty() ? nullptr : ChercherServeur(idServeur);
  const IPtr<IAdministrationJournal> journal =
      serveur && serveur->ListeJournaux && !nom.empty() ? serveur->ListeJournaux->GetJournal(nom) : nullptr;
  const bool effacer = action == kActionEffacerJournalHttp;

  // An action on a journal that was not found does nothing here: the request goes on to the
  // overview if no name was given, otherwise to the not found answer.
  if (!action.empty() && journal) {
    if (action == kActionActiverJournalHttp || action == kActionDesactiverJournalHttp) {
      journal->SetActif(action == kActionActiverJournalHttp);
      // A write the settings refuse leaves the state for this run only: the
      // overview shows it as it is.
      static_cast<void>(serveur->ListeJournaux->SauvegarderEtat(nom));
    } else if (effacer) {
      // Erasing without a file name removes nothing and simply shows the journal's page. With one,
      // the name must be in the journal's list before it reaches SupprimerFichier.
      if (!fichier.empty()) {
        if (!EstFichierJournalHttp(*journal, fichier)) {
          AEchange.RepondreNonTrouve();
          return;
        }
        journal->SupprimerFichier(fichier);
      }
    } else {
      AEchange.RepondreNonAcceptable();
      return;
    }
  }

  const String chemin = TFiltreFailleXSS::HTMLEncode(AEchange.GetChemin());
  // With j and n given, a=activer returns to the overview, where the new state shows; a=effacer
  // goes on to the journal's page, listed again without the erased file; d alone sends the file;
  // and neither a nor d lists the files.
  if (nom.empty() || (journal && !action.empty() && !effacer)) {
    AEchange.SetReponse(PageJournaux(chemin));
    return;
  }
  if (!fichier.empty() && !effacer) {
    if (!journal) {
      AEchange.RepondreNonTrouve();
      return;
    }
    // OuvrirFichier opens nothing unless the name is one the journal lists:
    // then EnvoyerFichier answers 404.
    FJournalEnvoye = journal;
    // Both fields must be cleared on the normal path and on an exception alike: left set, they
    // would keep the journal referenced and make TypeMimeExtension answer for a file no longer
    // being sent.
    FFichierEnvoye = fichier;
    try {
      EnvoyerFichier(AEchange);
    } catch (...) {
      FJournalEnvoye = nullptr;
      FFichierEnvoye.clear();
      throw;
    }
    FJournalEnvoye = nullptr;
    FFichierEnvoye.clear();
    AEchange.SetCharset(u"UTF-8");
    return;
  }
  if (!journal) {
    AEchange.RepondreNonTrouve();
    return;
  }
  AEchange.SetReponse(PageJournal(chemin, idServeur, nom, *journal));
}

String TTraitementRequeteConsultationJournalHttp::PageJournaux(const String& AChemin) const {
  String page;
  for (const TypeJournauxServeur& serveur : FListeJournauxServeur) {
    // The identifier is encoded twice for two uses: for the URL in query parameters, as HTML in
    // visible text and page names.
    const String id = EncoderParametreUrl(serveur.Id);
    if (FListeJournauxServeur.size() > 1) {
      page += Format(ConsultationJournalHttp_RS_Serveur_S, TFiltreFailleXSS::HTMLEncode(serveur.Id));
    }
    const std::vector<IPtr<IAdministrationJournal>> journaux =
        serveur.ListeJournaux ? serveur.ListeJournaux->GetListe() : std::vector<IPtr<IAdministrationJournal>>();
    // A server without journals gets this one message, and the continue also skips its page links
    // below.
    if (journaux.empty()) {
      page += ChargerChaineRessource(ConsultationJournalHttp_RS_AucunJournal);
      continue;
    }
    page += ChargerChaineRessource(ConsultationJournalHttp_RS_JournauxDisponibles);
    for (const IPtr<IAdministrationJournal>& journal : journaux) {
      const String nom = journal->GetNom();
      const String nomLien = EncoderParametreUrl(nom);
      const bool actif = journal->GetActif();
      page += u"<tr>";
      page += Format(u"<td><a href=%0:s?j=%1:s&n=%2:s><B>%3:s</B></a></td>", AChemin, id, nomLien,
                     TFiltreFailleXSS::HTMLEncode(nom));
      page += actif ? u"<td>" + ChargerChaineRessource(ConsultationJournalHttp_RS_JournalActive) + u"</td>"
                    : u"<td style=\"color:gray\">" + ChargerChaineRessource(ConsultationJournalHttp_RS_JournalDesactive) +
                          u"</td>";
      // Every journal of a list can be administered.
      page += u"<td> ";
      page += actif ? Format(ConsultationJournalHttp_RS_LienDesactiver_SSS, AChemin, id, nomLien)
                    : Format(ConsultationJournalHttp_RS_LienActiver_SSS, AChemin, id, nomLien);
      const StringView ouverture = u"<span style=\"font-size:0.7em\">";
      // An empty settings node name means the journal's on or off state has nowhere to be saved,
      // and the page says so. The closing tag below serves both branches.
      if (serveur.ListeJournaux->GetNomNoeudSauvegarde(nom).empty())
        page += Format(ConsultationJournalHttp_RS_NonSauvegarde, ouverture);
      else
        page += ouverture;
      page += u"</span></td></tr>";
    }
    page += u"</table><BR>";
    if (serveur.TraitementConnexionEnCours || serveur.TraitementBlackListEnCours) {
      page += ChargerChaineRessource(ConsultationJournalHttp_RS_PagesDisponibles);
      const String idPage = TFiltreFailleXSS::HTMLEncode(serveur.Id);
      // Addresses are relative to the current page, and the server's identifier is part of the
      // file name: "S1" gives "ConnexionEnCoursS1.html". The two pages under "Journaux/" take it
      // as the parameter j instead.
      const auto lien = [&page](const String& AAdresse, const TResourceString& ALibelle) {
        page += Format(u"- <a href=\"%s\" target=\"_blank\"><b>%s</b></a><br>", AAdresse,
                       ChargerChaineRessource(ALibelle));
      };
      if (serveur.TraitementConnexionEnCours) {
        lien(u"ConnexionEnCours" + idPage + u".html", ConsultationJournalHttp_RS_ConnexionsEnCours);
      }
      if (serveur.TraitementBlackListEnCours) {
        lien(u"BlacklistEnCours" + idPage + u".html", ConsultationJournalHttp_RS_BlacklistEnCours);
      }
      if (serveur.TraitementTest) lien(u"Test" + idPage + u".html?detail=1", ConsultationJournalHttp_RS_Informations);
      if (serveur.TraitementConnexionEnCours) {
        lien(u"Journaux/Stat.html?j=" + id, ConsultationJournalHttp_RS_StatistiquesNavigateurs);
        lien(u"Journaux/Analyse.html?j=" + id, ConsultationJournalHttp_RS_AnalyseConnexion);
      }
      if (serveur.TraitementDiagnosticCAS) {
        lien(u"diagnosticCAS" + idPage + u".xml", ConsultationJournalHttp_RS_DiagnosticCAS);
      }
      page += u"<BR>";
    }
  }
  return page;
}

// Lists the files as links carrying the server, journal and file names that ComposerReponse reads
// back.
String TTraitementRequeteConsultationJournalHttp::PageJournal(const String& AChemin, StringView AIdServeur,
                                                               StringView ANom, IAdministrationJournal& AJournal) {
  const String id = EncoderParametreUrl(AIdServeur);
  const String nomLien = EncoderParametreUrl(ANom);
  String page = u"<B>" + TFiltreFailleXSS::HTMLEncode(ANom) + u"</B><BR>";
  bool aucun = true;
  for (const TypeInfosFichier& fichier : AJournal.ListerFichiers()) {
    const String nomFichier = NomAfficheFichierJournalHttp(fichier);
    if (nomFichier.empty()) continue;
    // Cleared only after the name test, so a journal whose files are all skipped still shows the
    // text for no file.
    aucun = false;
    // Every journal of a list can be administered: each file can be erased.
    page += Format(ConsultationJournalHttp_RS_FichierAdministrable_SSSSDS, AChemin, id, nomLien,
                   EncoderParametreUrl(nomFichier), fichier.Taille / 1024, TFiltreFailleXSS::HTMLEncode(nomFichier));
  }
  if (aucun) page += ChargerChaineRessource(ConsultationJournalHttp_RS_AucunFichier);
  page += Format(ConsultationJournalHttp_RS_RevenirAuxJournaux_S, AChemin);
  return page;
}

// Says modified whatever the date, so a journal file is not taken for unchanged while lines may
// still be added to it.
bool TTraitementRequeteConsultationJournalHttp::ModifieDepuis(TEchangeConnexionHttp&, TDateTime) {
  return true;
}

// While a file is being sent the journal decides the type, whatever the extension; at other times
// the inherited table applies.
String TTraitementRequeteConsultationJournalHttp::TypeMimeExtension(StringView AExtension) {
  return FJournalEnvoye ? FJournalEnvoye->GetTypeMime() : TTraitementRequeteHttpFichier::TypeMimeExtension(AExtension);
}

std::optional<TFichierReponseHttp> TTraitementRequeteConsultationJournalHttp::OuvrirFichier(
    TEchangeConnexionHttp& AEchange, TDateTime& ADateFichier, String& ANomFichier) {
  // The name is checked again just before it becomes a path, so NomFichierComplet receives only a
  // name the journal lists, whatever way this method was reached.
  if (!FJournalEnvoye || !EstFichierJournalHttp(*FJournalEnvoye, FFichierEnvoye)) {
    return TTraitementRequeteHttpFichier::OuvrirFichier(AEchange, ADateFichier, ANomFichier);
  }
  return OuvrirFichierDisque(FJournalEnvoye->NomFichierComplet(FFichierEnvoye), ADateFichier, ANomFichier);
}

}  // namespace ql
