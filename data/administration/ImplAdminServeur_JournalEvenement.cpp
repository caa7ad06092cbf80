/*
 * Keeps a journal of operations as an XML tree in memory, mirrored in one file, and moves its
 * oldest events to numbered files listed in the same tree. A new event enters the tree first; the
 * rotation check then decides between replacing the whole file and overwriting only its tail.
 * FTailleAjout links these two paths: it holds the file size an append may rely on, and -1 forces
 * a full save. Loading comes before any write, since it sets FDocument and FEvents, and it mends a
 * file that was cut short. Reading builds filtered pages, from the tree for page 0 and from the
 * numbered files for the others.
 */
#include "data/administration/ImplAdminServeur_JournalEvenement.h"

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

#include "framework/base/Format.h"
#include "framework/systeme/QLDirectory.h"
#include "framework/systeme/QLFile.h"
#include "framework/systeme/QLPath.h"
#include "framework/valeurs/FormatDateHeure.h"
#include "framework/valeurs/Horodatage.h"
#include "platform/fichiers/DocumentVerrouille.h"
#include "platform/fichiers/Fichier.h"
#include "platform/fichiers/OperationsDossiers.h"

namespace ql {

namespace {

constexpr char kNoeudRoot[] = "ROOT";
constexpr char kNoeudPrecedents[] = "JOURNAUXPRECEDENTS";
constexpr char kAttributIndiceMax[] = "INDICEMAX";
constexpr char kNoeudJournal[] = "JOURNAL";
constexpr char kNoeudEvents[] = "EVENTS";
constexpr char kNoeudEvent[] = "EVENT";
constexpr char kNoeudCategorie[] = "CATEGORIE";
constexpr char16_t kPrefixeJournalPrecedent[] = u"JournalOperations_";
constexpr char16_t kSuffixeJournalPrecedent[] = u".xml";
// How many busy numbers a rotation steps over before giving up.
constexpr int32_t kEssaisNumeroJournalMax = 1000;

// The lines the DOM's save ends the journal with, with events and without,
// and the line that opens EVENTS when it has some.
constexpr std::string_view kFinAvecEvents = "  </EVENTS>\n</ROOT>\n";
// These frames must match byte for byte what EnTexte writes. If the save's layout changes,
// LignesEvent returns nothing and Enregistrer leaves FTailleAjout at -1, so that each event costs
// a full save instead of being spliced at a wrong place.
constexpr std::string_view kFinSansEvent = "  <EVENTS/>\n</ROOT>\n";
constexpr std::string_view kOuvertureEvents = "  <EVENTS>\n";
constexpr std::string_view kDebutDocument = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ROOT>\n";
// What ends a complete event in the file, and the line that opens EVENTS.
constexpr std::string_view kFinEvent = "</EVENT>\n";
// The leading newline ties the match to the start of a line, and the missing end of the tag lets
// it find both the open and the empty form of EVENTS.
constexpr std::string_view kLigneEvents = "\n  <EVENTS";
// The repair of a cut file: the largest file it reads, and how many cuts it
// tries (a cut write leaves at most one partial event).
constexpr int64_t kTailleMaxReparation = 64 * 1024 * 1024;
constexpr int32_t kEssaisReparationMax = 8;

std::string CheminDansDossierJournal(const std::string& ADossier, StringView ANom) {
  return StringVersUtf8(TPath::Make(Utf8VersString(ADossier), ANom));
}

// The JOURNAL entries of JOURNAUXPRECEDENTS, newest first.
std::vector<TNoeudDOM> EntreesJournauxPrecedents(const TNoeudDOM& APrecedents) {
  std::vector<TNoeudDOM> LEntrees;
  for (const TNoeudDOM& LNoeud : APrecedents.Enfants())
    if (LNoeud.Type() == platform::TTypeNoeudXml::Element && LNoeud.Nom() == kNoeudJournal)
      LEntrees.push_back(LNoeud);
  return LEntrees;
}

// A snapshot in document order, oldest event first, so that the rotation can detach nodes from
// AEvents while it walks the vector. Elements of other names are kept too; GetNoeudJournal filters
// on the name itself.
std::vector<TNoeudDOM> ElementsEvent(const TNoeudDOM& AEvents) {
  std::vector<TNoeudDOM> LEvents;
  for (const TNoeudDOM& LNoeud : AEvents.Enfants())
    if (LNoeud.Type() == platform::TTypeNoeudXml::Element) LEvents.push_back(LNoeud);
  return LEvents;
}

// A category code without the characters that would let it leave a quoted
// filter term: slashes, dots and double quotes.
std::string CategorieNettoyee(StringView ACategorie) {
  String LCode;
  for (char16_t LCaractere : ACategorie)
    if (LCaractere != u'/' && LCaractere != u'.' && LCaractere != u'"') LCode += LCaractere;
  return StringVersUtf8(LCode);
}

// One CATEGORIE child equal to one of the codes is enough; the comparison is exact, case included.
// An empty ACodes gives false, which is why GetNoeudJournal tests for an empty filter before
// calling.
bool EventDeCategorie(const TNoeudDOM& AEvent, const std::vector<std::string>& ACodes) {
  for (const TNoeudDOM& LNoeud : AEvent.Enfants()) {
    if (LNoeud.Type() != platform::TTypeNoeudXml::Element || LNoeud.Nom() != kNoeudCategorie) continue;
    const std::string LTexte = LNoeud.Texte();
    for (const std::string& LCode : ACodes)
      if (LTexte == LCode) return true;
  }
  return false;
}

// The bytes the DOM's save writes for AEvent as a child of EVENTS: its
// indented lines, the last ended; empty when the save does not give the
// expected frame.
std::string LignesEvent(const TNoeudDOM& AEvent) {
  platform::TDocumentXml LDocument;
  TNoeudDOM LRacine = LDocument.CreerElement(kNoeudRoot);
  LDocument.SetElementRacine(LRacine);
  // The event is copied into a throwaway document at the same depth as in the journal, under ROOT
  // and EVENTS, so that its indentation is the one a full save would give it.
  LRacine.AjouterEnfant(LDocument.CreerElement(kNoeudEvents)).AjouterEnfant(LDocument.Importer(AEvent, true));
  const std::string LTexte = LDocument.EnTexte();
  const size_t LDebut = kDebutDocument.size() + kOuvertureEvents.size();
  if (LTexte.size() <= LDebut + kFinAvecEvents.size() || !LTexte.starts_with(kDebutDocument) ||
      LTexte.compare(kDebutDocument.size(), kOuvertureEvents.size(), kOuvertureEvents) != 0 ||
      !LTexte.ends_with(kFinAvecEvents))
    return {};
  return LTexte.substr(LDebut, LTexte.size() - LDebut - kFinAvecEvents.size());
}

// Whether the document's save ends with the EVENTS element AEvents and its
// events, one element a line: what an append writes over.
bool EventsEnFinDeDocument(const TDocumentDOM& ADocument, const TNoeudDOM& AEvents) {
  // An append is only valid when nothing follows EVENTS in ROOT nor ROOT in the document. Text or
  // comments between the events would also change the layout of the save, hence the check of each
  // child's type.
  const TNoeudDOM LRacine = ADocument->ElementRacine();
  if (!LRacine || ADocument->Noeud().DernierEnfant() != LRacine || !AEvents || AEvents.Parent() != LRacine ||
      LRacine.DernierEnfant() != AEvents)
    return false;
  for (TNoeudDOM LNoeud = AEvents.PremierEnfant(); LNoeud; LNoeud = LNoeud.Suivant())
    if (LNoeud.Type() != platform::TTypeNoeudXml::Element) return false;
  return true;
}

// Where line ALigne (from 1) of ATexte starts; 0 for an unknown line.
size_t DebutLigne(std::string_view ATexte, int64_t ALigne) {
  size_t LPosition = 0;
  for (int64_t LLigne = 1; LLigne < ALigne && LPosition < ATexte.size(); ++LLigne) {
    const size_t LFin = ATexte.find('\n', LPosition);
    if (LFin == std::string_view::npos) return ATexte.size();
    LPosition = LFin + 1;
  }
  return LPosition;
}

// The value of 1 to 9 decimal digits, -1 for anything else.
int64_t NombreDecimalJournal(StringView AChiffres) {
  // Nine digits bound the value at 999999999, so the accumulation cannot overflow, and an empty
  // text is refused instead of counting as 0.
  if (AChiffres.empty() || AChiffres.size() > 9) return -1;
  int64_t LNumero = 0;
  for (char16_t LCaractere : AChiffres) {
    if (LCaractere < u'0' || LCaractere > u'9') return -1;
    LNumero = LNumero * 10 + (LCaractere - u'0');
  }
  return LNumero;
}

}  // namespace

TAdminServeurJournalEvenement::TAdminServeurJournalEvenement(IDossierSpecial& ADossiers,
                                                             TDependancesJournalOperations ADependances)
    : TImplemente(true), FDependances(std::move(ADependances)) {
  Initialiser(TPath::Make(ADossiers.GetDossierDonnees(), u"Journaux"));
}

TAdminServeurJournalEvenement::TAdminServeurJournalEvenement(StringView ADossierJournaux,
                                                             TDependancesJournalOperations ADependances)
    : TImplemente(true), FDependances(std::move(ADependances)) {
  Initialiser(ADossierJournaux);
}

// Fills in the clock and the file deletion when the caller gave none, then loads. The purge at
// load covers a journal that lists more previous files than allowed, and the save follows only if
// the purge changed the list.
void TAdminServeurJournalEvenement::Initialiser(StringView ADossierJournaux) {
  if (!FDependances.Horloge) FDependances.Horloge = &GetHorodatageUtcMs;
  if (!FDependances.SupprimerFichier) FDependances.SupprimerFichier = &platform::SupprimerFichier;
  FDossierJournal = StringVersUtf8(TPath::Make(ADossierJournaux, u"JournalOperations"));
  FNomFichier = CheminDansDossierJournal(FDossierJournal, u"JournalOperations.xml");
  try {
    ChargerJournal();
    if (PurgerJournauxPrecedents(kNombreFichiersJournal)) Enregistrer();
  } catch (...) {
    // An unwritable folder leaves the journal in memory; writes retry the save.
  }
}

// Leaves FDocument and FEvents set to a usable journal: the file as it stands, the file mended, or
// a new empty one. A plain load keeps FTailleAjout at -1, so the first event afterwards saves the
// whole file and puts it in the layout that appends need.
void TAdminServeurJournalEvenement::ChargerJournal() {
  FDocument = TXMLUtils::NouveauDocument();
  FEvents = {};
  FTailleAjout = -1;
  bool LRepare = false;
  if (TPath::Exists(Utf8VersString(FNomFichier)) &&
      (FDocument->ChargerFichier(FNomFichier) || (LRepare = ChargerJournalTronque()))) {
    TNoeudDOM LRacine = FDocument->ElementRacine();
    if (LRacine && LRacine.Nom() == kNoeudRoot) FEvents = LRacine.PremierElement(kNoeudEvents);
    if (FEvents) {
      TNoeudDOM LPrecedents = LRacine.PremierElement(kNoeudPrecedents);
      // Without INDICEMAX the highest number is worked out from the listed names. For
      // "JournalOperations_12.xml" the underscore is at 17 and the last dot at 20, so the two
      // characters from 18 give 12. A part that is not a number gives -1 and never beats LMax.
      if (LPrecedents && !LPrecedents.AAttribut(kAttributIndiceMax)) {
        int64_t LMax = 0;
        for (const TNoeudDOM& LEntree : EntreesJournauxPrecedents(LPrecedents)) {
          const String LNom = Utf8VersString(LEntree.Texte());
          const size_t LTiret = LNom.find(u'_');
          const size_t LPoint = LNom.rfind(u'.');
          if (LTiret == String::npos) continue;
          const size_t LFin = LPoint == String::npos || LPoint < LTiret ? LNom.size() : LPoint;
          const int64_t LNumero = NombreDecimalJournal(StringView(LNom).substr(LTiret + 1, LFin - LTiret - 1));
          if (LNumero > LMax) LMax = LNumero;
        }
        LPrecedents.SetAttribut(kAttributIndiceMax, std::to_string(LMax));
      }
      if (LRepare) {
        try {
          Enregistrer();
        } catch (...) {
          // The cut file stays; the next event saves the whole journal.
        }
      }
      return;
    }
  }
  // Reached when there is no file, when it can be neither loaded nor mended, or when it lacks ROOT
  // or EVENTS. The tree is complete before the save, so a save that raises still leaves a journal
  // to write to in memory.
  FDocument = TXMLUtils::NouveauDocument();
  TNoeudDOM LRacine = FDocument->CreerElement(kNoeudRoot);
  FDocument->SetElementRacine(LRacine);
  LRacine.AjouterEnfant(FDocument->CreerElement(kNoeudPrecedents)).SetAttribut(kAttributIndiceMax, "0");
  FEvents = LRacine.AjouterEnfant(FDocument->CreerElement(kNoeudEvents));
  Enregistrer();
}

bool TAdminServeurJournalEvenement::ChargerJournalTronque() {
  std::optional<std::string> LContenu;
  try {
    LContenu = platform::LireDocumentBorne(FNomFichier, kTailleMaxReparation, "ReadFile");
  } catch (...) {
    return false;
  }
  if (!LContenu) return false;
  const std::string_view LTexte = *LContenu;
  // Cuts from the end: after a complete event, closed by the closing tags;
  // last, before the line opening EVENTS, closed by an empty EVENTS. A cut
  // that does not load moves before the line where the load failed.
  size_t LLimite = LTexte.size();
  for (int32_t LEssai = 0; LEssai < kEssaisReparationMax; ++LEssai) {
    std::string LRepare;
    // The search starts one tag length before the limit, so that the tag found ends at or before
    // LLimite. Below that length the subtraction would wrap around, hence the test.
    const size_t LFinEvent = LLimite < kFinEvent.size() ? std::string_view::npos
                                                          : LTexte.rfind(kFinEvent, LLimite - kFinEvent.size());
    size_t LCoupe;
    if (LFinEvent != std::string_view::npos) {
      LCoupe = LFinEvent + kFinEvent.size();
      LRepare.append(LTexte.substr(0, LCoupe)).append(kFinAvecEvents);
    } else {
      const size_t LEvents = LTexte.rfind(kLigneEvents, LLimite);
      if (LEvents == std::string_view::npos) return false;
      LCoupe = LEvents + 1;
      LRepare.append(LTexte.substr(0, LCoupe)).append(kFinSansEvent);
    }
    if (FDocument->ChargerOctets(LRepare.data(), LRepare.size())) return true;
    if (LFinEvent == std::string_view::npos) return false;
    // The mended text and the file are identical up to the cut, so an error position in one is
    // valid in the other. The new limit is at most LCoupe - 1, which makes each try cut earlier
    // than the last even when the error line is unknown.
    const size_t LErreur = DebutLigne(LRepare, FDocument->ErreurAnalyse().Ligne);
    LLimite = std::min(LCoupe - 1, LErreur == 0 ? LCoupe - 1 : LErreur);
  }
  return false;
}

// Replaces the whole file with the tree. FTailleAjout is cleared first, so that a failed write
// cannot leave a size that an append would trust; it is set again only when the saved text ends
// with the expected closing tags.
void TAdminServeurJournalEvenement::Enregistrer() {
  if (!FDocument || FNomFichier.empty()) return;
  FTailleAjout = -1;
  TDirectory::CreateDirectory(Utf8VersString(FDossierJournal));
  const std::string LTexte = FDocument->EnTexte();
  platform::RemplacerFichier(FNomFichier, LTexte.data(), static_cast<int64_t>(LTexte.size()));
  if (EventsEnFinDeDocument(FDocument, FEvents) &&
      LTexte.ends_with(FEvents.AEnfants() ? kFinAvecEvents : kFinSansEvent))
    FTailleAjout = static_cast<int64_t>(LTexte.size());
}

// Returns false whenever the file may not match the tree, and the caller then saves everything.
// The size is cleared on entry and restored only after a complete write, so an early return or an
// exception also rules out the next append until a full save succeeds.
bool TAdminServeurJournalEvenement::AjouterAuFichier(const TNoeudDOM& AEvent) {
  const int64_t LTaille = FTailleAjout;
  FTailleAjout = -1;
  if (LTaille < 0 || FEvents.DernierEnfant() != AEvent) return false;
  try {
    // Written over the closing tags the file ends with: the event's lines,
    // then the closing tags again (and, for a first event, the line opening
    // EVENTS before them).
    const bool LPremier = FEvents.PremierEnfant() == AEvent;
    const std::string_view LFin = LPremier ? kFinSansEvent : kFinAvecEvents;
    const std::string LLignes = LignesEvent(AEvent);
    if (LLignes.empty() || LTaille < static_cast<int64_t>(LFin.size())) return false;
    std::string LOctets;
    LOctets.reserve(kOuvertureEvents.size() + LLignes.size() + kFinAvecEvents.size());
    if (LPremier) LOctets.append(kOuvertureEvents);
    LOctets.append(LLignes).append(kFinAvecEvents);

    platform::TFichier LFichier(FNomFichier, platform::TAccesFichier::LectureEcriture,
                                platform::TCreationFichier::OuvrirExistant, platform::TPartageFichier::Aucun);
    // With a file of 1000 bytes and 150 bytes of event lines, the 20 closing bytes start at 980;
    // 170 bytes are written there and the new size is 1150. A first event adds the 11 bytes that
    // open EVENTS, giving 1161. The new bytes always outrun the old tail, so the file needs no
    // truncation.
    const int64_t LDebut = LTaille - static_cast<int64_t>(LFin.size());
    // Another writer may have saved the file meanwhile: append only to the
    // file as last written.
    std::string LLue(LFin.size(), '\0');
    if (LFichier.Taille() != LTaille ||
        LFichier.LireA(LDebut, LLue.data(), static_cast<int64_t>(LLue.size())) != static_cast<int64_t>(LLue.size()) ||
        LLue != LFin)
      return false;
    LFichier.EcrireA(LDebut, LOctets.data(), static_cast<int64_t>(LOctets.size()));
    // The size is recorded only after the flush. A write interrupted before that can leave a
    // partial event at the end, the case ChargerJournalTronque mends at the next load.
    LFichier.SynchroniserDonnees();
    FTailleAjout = LDebut + static_cast<int64_t>(LOctets.size());
    return true;
  } catch (...) {
    return false;
  }
}

void TAdminServeurJournalEvenement::AjouterEvenement(const TCategoriesJournal& ACategories, int32_t ANiveau,
                                                     StringView AMessage) {
  EcrireEvenement(ACategories, ANiveau, AMessage, nullptr);
}

// GetTexte runs outside the protection of EcrireEvenement, hence the extra catch here. A null
// event is journalled with an empty message.
void TAdminServeurJournalEvenement::AjouterEvenementObjet(const TCategoriesJournal& ACategories, int32_t ANiveau,
                                                          const IPtr<IEvenementJournal>& AEvenement) {
  try {
    EcrireEvenement(ACategories, ANiveau, AEvenement ? AEvenement->GetTexte() : String(), AEvenement);
  } catch (...) {
    // The event's own text failed: journalling never fails its caller.
  }
}

void TAdminServeurJournalEvenement::SetOffuscateur(const IPtr<IOffuscateur>& AOffuscateur) {
  FOffuscateur = AOffuscateur;
}

void TAdminServeurJournalEvenement::SetExtracteur(const IPtr<IExtracteurJournalEvenement>& AExtracteur) {
  FExtracteur = AExtracteur;
}

// The extractor receives the path of the current journal file, not the tree in memory. Without an
// extractor the result is empty.
String TAdminServeurJournalEvenement::GetExtraction(const TDescripteurExtraction& ADescripteur) {
  return FExtracteur ? FExtracteur->Extraire(Utf8VersString(FNomFichier), ADescripteur) : String();
}

TDocumentDOM TAdminServeurJournalEvenement::GetDocumentExtraction(const TDescripteurExtraction& ADescripteur) {
  TDocumentDOM LDocument = TXMLUtils::NouveauDocument();
  LDocument->ChargerTexte(StringVersUtf8(GetExtraction(ADescripteur)));
  return LDocument;
}

void TAdminServeurJournalEvenement::EcrireEvenement(const TCategoriesJournal& ACategories, int32_t ANiveau,
                                                    StringView AMessage, const IPtr<IEvenementJournal>& AEvenement) {
  try {
    if (!FDocument) ChargerJournal();
    TNoeudDOM LEvent = FDocument->CreerElement(kNoeudEvent);
    if (AEvenement) TFSSerialisationXml::SerialiserDansXml(LEvent, AEvenement);
    String LMessage(AMessage);
    // Masking comes after the event is serialised and before the categories, level and date are
    // added, so these stay readable and the category filter still works. The message is masked
    // separately because it is not in the tree yet.
    if (FOffuscateur) {
      FOffuscateur->OffusquerDocument(LEvent);
      FOffuscateur->OffusquerChaine(LMessage);
    }
    for (const String& LCategorie : ACategories)
      TXMLUtils::AjouterNoeudFils(LEvent, Utf8VersString(kNoeudCategorie)).SetTexte(StringVersUtf8(LCategorie));
    TXMLUtils::AjouterNoeudFils(LEvent, u"STATUT").SetTexte(std::to_string(ANiveau));
    TXMLUtils::AjouterNoeudFils(LEvent, u"MESSAGE").SetTexte(StringVersUtf8(LMessage));
    TXMLUtils::AjouterNoeudFils(LEvent, u"DATE").SetTexte(StringVersUtf8(FormaterDateJournal(FDependances.Horloge())));
    FEvents.AjouterEnfant(LEvent);
    // The rotation is checked first because it can remove events and change the list of previous
    // journals, which an append at the end of the file cannot express. If the save raises, the
    // event stays in the tree and goes out with the next successful save.
    if (VerifierRotation() || !AjouterAuFichier(LEvent)) Enregistrer();
  } catch (...) {
    // Journalling never fails its caller; the event may be lost.
  }
}

// Moves the older half of the events to a new numbered file. False means that the tree was left
// alone and an append will do; true asks for a full save, even after a failure, since the purge
// may already have changed the tree.
bool TAdminServeurJournalEvenement::VerifierRotation() {
  try {
    std::vector<TNoeudDOM> LEvents = ElementsEvent(FEvents);
    const int64_t LNombre = static_cast<int64_t>(LEvents.size());
    int64_t LMoitie = kEvenementsParMoitie;
    // Below the size threshold, the rotation waits for twice kEvenementsParMoitie events. Above
    // it, half of what is there moves: with 7 events LMoitie is 3, so the three oldest leave and
    // four stay. A single event gives 0 and no rotation.
    if (TFile::GetSize(Utf8VersString(FNomFichier)) >= kSeuilTailleOctets) LMoitie = LNombre / 2;
    if (LNombre < 2 * LMoitie || LMoitie <= 0) return false;

    // One fewer than at load, to leave room for the entry added below.
    PurgerJournauxPrecedents(kNombreFichiersJournal - 1);
    TNoeudDOM LRacine = FDocument->ElementRacine();
    TNoeudDOM LPrecedents = LRacine.PremierElement(kNoeudPrecedents);
    if (!LPrecedents) {
      // An older journal without the list: start one, so that the number and
      // the entry of this previous journal are kept.
      LPrecedents = LRacine.InsererAvant(FDocument->CreerElement(kNoeudPrecedents), LRacine.PremierEnfant());
    }
    int64_t LNumero = -1;
    if (LPrecedents.AAttribut(kAttributIndiceMax)) LNumero = std::strtoll(LPrecedents.Attribut(kAttributIndiceMax).c_str(), nullptr, 10);
    ++LNumero;
    String LNom;
    std::string LChemin;
    // With INDICEMAX at 4 the first try is 5. A leftover file of that number is deleted and its
    // number reused; if it cannot be deleted, 6 is tried. Running out of tries keeps the events in
    // the current journal.
    for (int32_t LEssai = 0;; ++LEssai, ++LNumero) {
      if (LEssai >= kEssaisNumeroJournalMax) return true;
      LNom = Format(u"JournalOperations_%d.xml", LNumero);
      LChemin = CheminDansDossierJournal(FDossierJournal, LNom);
      if (!TPath::Exists(Utf8VersString(LChemin)) || SupprimerSiPossible(LChemin)) break;
    }

    std::string LTexte = "<ROOT><EVENTS>";
    for (int64_t LIndice = 0; LIndice < LMoitie; ++LIndice) LTexte += LEvents[LIndice].Xml();
    LTexte += "</EVENTS></ROOT>";
    platform::TDocumentXml LPrecedent;
    if (!LPrecedent.ChargerTexte(LTexte)) return true;
    TDirectory::CreateDirectory(Utf8VersString(FDossierJournal));
    // The previous journal is written before its events leave the tree, so that a failed write
    // loses none of them.
    LPrecedent.EnregistrerFichier(LChemin);

    LPrecedents.SetAttribut(kAttributIndiceMax, std::to_string(LNumero));
    for (int64_t LIndice = 0; LIndice < LMoitie; ++LIndice) FEvents.SupprimerEnfant(LEvents[LIndice]);
    TNoeudDOM LEntree = FDocument->CreerElement(kNoeudJournal);
    LEntree.SetTexte(StringVersUtf8(LNom));
    // Inserted first to keep the list newest first, the order that both the purge and the page
    // numbers depend on.
    LPrecedents.InsererAvant(LEntree, LPrecedents.PremierEnfant());
    return true;
  } catch (...) {
    // A failed rotation leaves the events in the current journal.
    return true;
  }
}

// Keeps at most ANombre - 1 previous journals, the current file being the remaining one, and
// returns whether the list changed. With ANombre 4 and five entries, those at indexes 4 and 3 go,
// oldest first, and three stay.
bool TAdminServeurJournalEvenement::PurgerJournauxPrecedents(int32_t ANombre) {
  TNoeudDOM LRacine = FDocument ? FDocument->ElementRacine() : TNoeudDOM();
  TNoeudDOM LPrecedents = LRacine ? LRacine.PremierElement(kNoeudPrecedents) : TNoeudDOM();
  if (!LPrecedents) return false;
  std::vector<TNoeudDOM> LEntrees = EntreesJournauxPrecedents(LPrecedents);
  if (static_cast<int64_t>(LEntrees.size()) < ANombre) return false;
  bool LSupprime = false;
  for (int64_t LIndice = static_cast<int64_t>(LEntrees.size()) - 1; LIndice >= ANombre - 1; --LIndice) {
    const String LNom = Utf8VersString(LEntrees[LIndice].Texte());
    if (NumeroJournalPrecedent(LNom) >= 0) {
      const std::string LChemin = CheminDansDossierJournal(FDossierJournal, LNom);
      // A file that resists deletion ends the purge with its entry still listed, so that a later
      // purge tries again. An entry whose name does not fit the pattern is dropped without
      // touching a file.
      if (TPath::Exists(Utf8VersString(LChemin)) && !SupprimerSiPossible(LChemin)) break;
    }
    LPrecedents.SupprimerEnfant(LEntrees[LIndice]);
    LSupprime = true;
  }
  return LSupprime;
}

bool TAdminServeurJournalEvenement::SupprimerSiPossible(const std::string& AChemin) const {
  try {
    FDependances.SupprimerFichier(AChemin);
    return true;
  } catch (...) {
    return false;
  }
}

// Page 1 is the newest previous journal, so page 2 reads entry 1 of the list. The result is empty
// for a page out of range or a name that does not fit the pattern, which keeps a path from being
// built out of arbitrary text in the list.
std::string TAdminServeurJournalEvenement::CheminPage(int32_t APage) const {
  if (APage == 0) return FNomFichier;
  if (APage < 0 || !FDocument) return {};
  TNoeudDOM LRacine = FDocument->ElementRacine();
  TNoeudDOM LPrecedents = LRacine ? LRacine.PremierElement(kNoeudPrecedents) : TNoeudDOM();
  if (!LPrecedents) return {};
  const std::vector<TNoeudDOM> LEntrees = EntreesJournauxPrecedents(LPrecedents);
  if (APage > static_cast<int64_t>(LEntrees.size())) return {};
  const String LNom = Utf8VersString(LEntrees[APage - 1].Texte());
  if (NumeroJournalPrecedent(LNom) < 0) return {};
  return CheminDansDossierJournal(FDossierJournal, LNom);
}

bool TAdminServeurJournalEvenement::PageExiste(int32_t APage) const {
  if (APage == 0) return true;
  const std::string LChemin = CheminPage(APage);
  return !LChemin.empty() && TPath::Exists(Utf8VersString(LChemin));
}

// Builds the page as a new document with two navigation flags and the events kept by the filter;
// an empty filter keeps them all. Failures give an empty node rather than an exception.
TNoeudDOM TAdminServeurJournalEvenement::GetNoeudJournal(const TCategoriesJournal& ACategories, int32_t APage) {
  try {
    // FDocumentPage holds the document behind the returned node, and each call drops the previous
    // page. GetDocumentJournal gives the caller a separate copy.
    FDocumentPage.reset();
    if (!FDocument) ChargerJournal();
    if (!FDocument->ElementRacine().PremierElement(kNoeudPrecedents)) return {};
    if (APage < 0) return {};
    TNoeudDOM LEventsSource = FEvents;
    platform::TDocumentXml LSource;
    if (APage != 0) {
      const std::string LChemin = CheminPage(APage);
      if (LChemin.empty() || !TPath::Exists(Utf8VersString(LChemin)) || !LSource.ChargerFichier(LChemin)) return {};
      TNoeudDOM LRacine = LSource.ElementRacine();
      LEventsSource = LRacine && LRacine.Nom() == kNoeudRoot ? LRacine.PremierElement(kNoeudEvents) : TNoeudDOM();
    }
    std::vector<std::string> LCodes;
    for (const String& LCategorie : ACategories) LCodes.push_back(CategorieNettoyee(LCategorie));

    std::string LTexte = "<ROOT><JOURNALPRECEDENT>";
    // The flags follow the page numbers, not time: JOURNALPRECEDENT speaks of page APage - 1,
    // which is more recent, and JOURNALSUIVANT of page APage + 1, which is older.
    LTexte += APage != 0 && PageExiste(APage - 1) ? "true" : "false";
    LTexte += "</JOURNALPRECEDENT><JOURNALSUIVANT>";
    LTexte += PageExiste(APage + 1) ? "true" : "false";
    LTexte += "</JOURNALSUIVANT><EVENTS>";
    if (LEventsSource) {
      for (const TNoeudDOM& LEvent : ElementsEvent(LEventsSource))
        if (LEvent.Nom() == kNoeudEvent && (LCodes.empty() || EventDeCategorie(LEvent, LCodes))) LTexte += LEvent.Xml();
    }
    LTexte += "</EVENTS></ROOT>";
    TDocumentDOM LPage = TXMLUtils::NouveauDocument();
    if (!LPage->ChargerTexte(LTexte)) return {};
    FDocumentPage = std::move(LPage);
    return FDocumentPage->ElementRacine();
  } catch (...) {
    return {};
  }
}

String TAdminServeurJournalEvenement::GetJournalXml(const TCategoriesJournal& ACategories, int32_t APage) {
  const TNoeudDOM LNoeud = GetNoeudJournal(ACategories, APage);
  return LNoeud ? Utf8VersString(LNoeud.Xml()) : String();
}

TDocumentDOM TAdminServeurJournalEvenement::GetDocumentJournal(const TCategoriesJournal& ACategories, int32_t APage) {
  TDocumentDOM LDocument = TXMLUtils::NouveauDocument();
  const TNoeudDOM LNoeud = GetNoeudJournal(ACategories, APage);
  if (LNoeud) LDocument->ChargerTexte(LNoeud.Xml());
  return LDocument;
}

String TAdminServeurJournalEvenement::GetNomFichier() { return Utf8VersString(FNomFichier); }

String TAdminServeurJournalEvenement::EncadrerTexte(StringView ATexte) {
  return String(u"<*") + String(ATexte) + u"*>";
}

// Writes local time followed by its offset from UTC. The difference is in fractions of a day, so
// it is rounded to whole minutes: 330 gives "+05:30", -210 gives "-03:30" and 0 gives "Z". The
// sign is written apart so that the division works on a positive number.
String TAdminServeurJournalEvenement::FormaterDateJournal(int64_t AHorodatageUtcMs) {
  const TDateTime LLocale = HorodatageUtcMsEnDateTime(AHorodatageUtcMs, false);
  const TDateTime LUtc = HorodatageUtcMsEnDateTime(AHorodatageUtcMs, true);
  String LTexte = FormatDateTime(u"yyyy'-'mm'-'dd'T'hh':'nn':'ss'.'zzz", LLocale);
  const int64_t LDecalageMinutes = std::llround((LLocale - LUtc) * 24.0 * 60.0);
  if (LDecalageMinutes == 0) return LTexte + u"Z";
  const int64_t LAbsolu = LDecalageMinutes < 0 ? -LDecalageMinutes : LDecalageMinutes;
  return Format(u"%s%s%.2d:%.2d", LTexte, String(LDecalageMinutes > 0 ? u"+" : u"-"), LAbsolu / 60, LAbsolu % 60);
}

// "JournalOperations_12.xml" gives 12; a name with no digits, or with anything else between prefix
// and suffix, gives -1. The length test comes first so that prefix and suffix cannot overlap and
// the subtraction below cannot wrap.
int64_t TAdminServeurJournalEvenement::NumeroJournalPrecedent(StringView ANom) {
  const StringView LPrefixe = kPrefixeJournalPrecedent;
  const StringView LSuffixe = kSuffixeJournalPrecedent;
  if (ANom.size() <= LPrefixe.size() + LSuffixe.size() || !ANom.starts_with(LPrefixe) || !ANom.ends_with(LSuffixe))
    return -1;
  const StringView LChiffres = ANom.substr(LPrefixe.size(), ANom.size() - LPrefixe.size() - LSuffixe.size());
  return NombreDecimalJournal(LChiffres);
}

}  // namespace ql
