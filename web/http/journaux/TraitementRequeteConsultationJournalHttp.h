// TTraitementRequeteConsultationJournalHttp: the journal pages of the HTTP
// servers ("log.html"). Without parameters the page lists each server's
// journals, whether each one is on, links to switch it, and the server's
// diagnostic pages; with "j" (server identifier, any case) and "n" (journal
// name) it lists that journal's files and their sizes, "d" (a file's name
// without extension) sends one file and "a" switches the journal
// ("activer", "desactiver": the state is kept in the settings when the
// journal list keeps it) or erases the file "d" ("effacer").
//
// The pages show and erase every journal: they are not public, and run only
// for a session the authorisation accepts (nil: none, every request 403).
// Callers are limited to the loopback blocks by default; the server may
// widen them (FiltrerAppelants). A file is named only by one of the names
// the journal lists itself: "d" must equal the name without extension of a
// listed file, hold no separator and no "..", else nothing is sent or
// erased (404). What the request wrote goes into the page HTML-escaped and,
// in links, URL-encoded.
//
//   auto page = std::make_unique<TTraitementRequeteConsultationJournalHttp>(autorisation);
//   page->AddListeJournaux(u"ADMIN", listeJournaux);
//   aiguilleur.AjouterLienUrl(GRH_Get, u"log.html", std::move(page));
//
// Main thread only, as every request handler.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/objets/Interface.h"
#include "web/http/I_ListeJournauxHttp.h"
#include "web/http/TraitementRequeteHttp.h"
#include "web/http/journaux/I_AutorisationJournauxHttp.h"
#include "web/http/traitements/TraitementRequeteHttpFichier.h"

namespace ql {

QL_RESOURCESTRING(ConsultationJournalHttp_RS_Serveur_S, u"<B>Serveur - %s : </B><BR>")
QL_RESOURCESTRING(ConsultationJournalHttp_RS_AucunJournal, u"Aucun journaux trouvé")
QL_RESOURCESTRING(ConsultationJournalHttp_RS_JournauxDisponibles,
                  u"<B>Journaux disponibles : </B><BR><table style=\"border:none\">")
QL_RESOURCESTRING(ConsultationJournalHttp_RS_JournalActive, u"Le journal est activé.")
QL_RESOURCESTRING(ConsultationJournalHttp_RS_JournalDesactive, u"Le journal est désactivé.")
QL_RESOURCESTRING(ConsultationJournalHttp_RS_LienDesactiver_SSS,
                  u"<a href=%0:s?j=%1:s&n=%2:s&a=desactiver>Désactiver</a>")
QL_RESOURCESTRING(ConsultationJournalHttp_RS_LienActiver_SSS, u"<a href=%0:s?j=%1:s&n=%2:s&a=activer>Activer</a>")
QL_RESOURCESTRING(ConsultationJournalHttp_RS_NonSauvegarde, u"%s (non sauvegardé)")
QL_RESOURCESTRING(ConsultationJournalHttp_RS_PagesDisponibles, u"<B>Pages disponibles : </B><BR>")
QL_RESOURCESTRING(ConsultationJournalHttp_RS_ConnexionsEnCours, u"Connexions en cours")
QL_RESOURCESTRING(ConsultationJournalHttp_RS_BlacklistEnCours, u"Blacklist en cours")
QL_RESOURCESTRING(ConsultationJournalHttp_RS_Informations, u"Informations")
QL_RESOURCESTRING(ConsultationJournalHttp_RS_StatistiquesNavigateurs, u"Statistiques navigateurs")
QL_RESOURCESTRING(ConsultationJournalHttp_RS_AnalyseConnexion, u"Analyse connexion")
QL_RESOURCESTRING(ConsultationJournalHttp_RS_DiagnosticCAS, u"diagnostic CAS")
// Page path, server, journal, file name (encoded), size in Ko, file name
// (as shown).
QL_RESOURCESTRING(ConsultationJournalHttp_RS_FichierAdministrable_SSSSDS,
                  u"- <a href=%0:s?j=%1:s&n=%2:s&d=%3:s>log du %5:s</a> (%4:d Ko) "
                  u"(<a href=%0:s?j=%1:s&n=%2:s&a=effacer&d=%3:s>effacer</a> ce log)<BR>")
QL_RESOURCESTRING(ConsultationJournalHttp_RS_AucunFichier, u"Aucun fichier trouvé")
QL_RESOURCESTRING(ConsultationJournalHttp_RS_RevenirAuxJournaux_S, u"<BR><a href=%0:s>Revenir aux journaux</a>")

// The journals of one server and its diagnostic pages (owned by the
// dispatcher, which routes them; nil when absent).
struct TypeJournauxServeur {
  String Id;
  IPtr<IListeJournauxHttp> ListeJournaux;
  TTraitementRequeteHttp* TraitementConnexionEnCours = nullptr;
  TTraitementRequeteHttp* TraitementBlackListEnCours = nullptr;
  TTraitementRequeteHttp* TraitementTest = nullptr;
  TTraitementRequeteHttp* TraitementDiagnosticCAS = nullptr;

  // The page handlers present, in the order above.
  std::vector<TTraitementRequeteHttp*> GetTraitements() const;
};

class TTraitementRequeteConsultationJournalHttp : public TTraitementRequeteHttpFichier {
 public:
  // Not public, callers limited to 127.0.0.0/8 and ::1.
  explicit TTraitementRequeteConsultationJournalHttp(IPtr<IAutorisationJournauxHttp> AAutorisation,
                                                     IPtr<IImpersonnalisationUtilisateur> AImpersonnalisation = nullptr);

  void AddListeJournaux(StringView AIdServeur, IPtr<IListeJournauxHttp> AListeJournauxHttp,
                        TTraitementRequeteHttp* ATraitementConnexionEnCours = nullptr,
                        TTraitementRequeteHttp* ATraitementBlackListEnCours = nullptr,
                        TTraitementRequeteHttp* ATraitementTest = nullptr,
                        TTraitementRequeteHttp* ATraitementDiagnosticCAS = nullptr);
  const std::vector<TypeJournauxServeur>& GetListeJournauxServeur() const { return FListeJournauxServeur; }

  void ComposerReponse(TEchangeConnexionHttp& AEchange) override;

 protected:
  // A journal's file is always sent again, never answered as unchanged.
  [[nodiscard]] bool ModifieDepuis(TEchangeConnexionHttp& AEchange, TDateTime ADateFichier) override;
  // The media type of the journal being sent, whatever the extension.
  [[nodiscard]] String TypeMimeExtension(StringView AExtension) override;
  // The file of the journal being sent, by the name it lists.
  [[nodiscard]] std::optional<TFichierReponseHttp> OuvrirFichier(TEchangeConnexionHttp& AEchange,
                                                                TDateTime& ADateFichier,
                                                                String& ANomFichier) override;

 private:
  // The entry of that identifier (any case); nil when none.
  const TypeJournauxServeur* ChercherServeur(StringView AId) const;
  // The list of every server's journals.
  String PageJournaux(const String& AChemin) const;
  // The files of one journal.
  static String PageJournal(const String& AChemin, StringView AIdServeur, StringView ANom,
                            IAdministrationJournal& AJournal);

  std::vector<TypeJournauxServeur> FListeJournauxServeur;
  IPtr<IAutorisationJournauxHttp> FAutorisation;
  // The journal and the file (its listed name) being sent: set for the
  // length of one EnvoyerFichier only.
  IPtr<IAdministrationJournal> FJournalEnvoye;
  String FFichierEnvoye;
};

}  // namespace ql
