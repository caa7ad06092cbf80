/*
 * Holds a set of options as two property trees, current values and defaults, with descriptions
 * kept beside them under the same paths. A derived class's DeclarerOptions moves the data: with
 * false the live variables are copied into the trees, with true the tree's values go back into the
 * variables. Reading XML fills the value tree and then relinks, whereas a change made by position
 * stays in the tree until RelierOptions is called. At start-up, the registered factories are run
 * once and each wrapper reads its own file.
 */
#include "framework/options/OptionsWrapper.h"

#include <array>
#include <mutex>
#include <vector>

#include "framework/application/DossiersApplication.h"
#include "framework/application/EncodageSetOf.h"
#include "framework/base/Exception.h"
#include "framework/base/Flux.h"
#include "framework/base/Format.h"
#include "framework/configuration/XMLUtils.h"
#include "framework/proprietes/SauvegardeurXML.h"
#include "framework/systeme/LigneDeCommande.h"
#include "framework/systeme/QLPath.h"
#include "framework/valeurs/Horodatage.h"
#include "platform/fichiers/OperationsDossiers.h"

namespace ql {

namespace {

using TypeValeurProp = TProprietes::TypeValeurProp;
using TValeurProp = TProprietes::TValeurProp;

// The type names shown for the kinds, in TypeTypeProp order.
constexpr std::array<const char16_t*, 10> kNomsTypes = {u"Integer", u"Cardinal", u"Int64",      u"Double",
                                                        u"STRING",  u"Boolean",  u"Proprietes", u"Set",
                                                        u"Blob",    u"TDateTime"};

// The local date-time as the run-time library shows it: "dd/mm/yyyy" and,
// unless it is midnight, " hh:nn:ss".
String DateHeureEnTexte(TDateTime AValeur) {
  const TypeSystemTime st = HorodatageUtcMsEnSystemTime(DateTimeEnHorodatageUtcMs(AValeur, true));
  // 5 March 2024 at 14:07:09 gives "05/03/2024 14:07:09". Milliseconds are neither shown nor
  // tested, so half a second past midnight shows the date alone.
  String texte = Format(u"%.2d/%.2d/%.4d", st.wDay, st.wMonth, st.wYear);
  if (st.wHour != 0 || st.wMinute != 0 || st.wSecond != 0)
    texte += Format(u" %.2d:%.2d:%.2d", st.wHour, st.wMinute, st.wSecond);
  return texte;
}

// Returned by reference so that a simulation scope can save and replace the pointer. Null means
// that the application's real folder is used; otherwise the string belongs to the scope.
const String*& RepertoireSimule() {
  static const String* dossier = nullptr;
  return dossier;
}

// Empty until DefinirQuestionLectureOptions installs one, and LireFichier takes an empty question
// as a no.
TQuestionOuiNon& QuestionLectureOptions() {
  static TQuestionOuiNon question;
  return question;
}

// The classes registered, guarded by their lock: units register during
// their static initialisation, and any thread may.
struct TClassesEnregistrees {
  std::mutex Verrou;
  std::vector<TFabriqueOptionsWrapper> Fabriques;
};

// A static local to the function is built at the first call, so a unit can register during its
// static initialisation whatever the order in which units are initialised.
TClassesEnregistrees& ClassesEnregistrees() {
  static TClassesEnregistrees classes;
  return classes;
}

}  // namespace

// ---- TOptionsWrapper ----

TOptionsWrapper::TOptionsWrapper()
    : FValeurs(std::make_unique<TProprietes>()),
      FDefauts(std::make_unique<TProprietes>()),
      FDescriptions(dupError, true, false) {}

TOptionsWrapper::~TOptionsWrapper() = default;

void TOptionsWrapper::Vider() {
  FValeurs->Vider();
  FDefauts->Vider();
  // The list holds plain pointers to objects owned by FInfos, so it is emptied before they are
  // destroyed.
  FDescriptions.Clear();
  FInfos.clear();
}

// The live variables win here: edits made in the tree and not yet relinked are lost. The trees are
// emptied first because the declarations add every path again, and the description list is set to
// refuse duplicates.
void TOptionsWrapper::Reinitialiser() {
  Vider();
  DeclarerOptions(false);
}

// The tree wins here. Options are written in the order of their declaration, so when one raises,
// those before it already have their new values.
void TOptionsWrapper::RelierOptions() { DeclarerOptions(true); }

void TOptionsWrapper::AjouterInfo(StringView APath, StringView ADescription, const TTypeInfo* ATypeNomme) {
  auto info = std::make_unique<TAutreInfo>();
  info->Description = String(ADescription);
  if (ATypeNomme != nullptr) {
    info->NomType = Latin1VersString(ATypeNomme->Name);
    // A set names its members by its element type.
    const TTypeInfo* enumeration = ATypeNomme->Kind == TTypeKind::tkSet ? ATypeNomme->ElementType : ATypeNomme;
    if (enumeration != nullptr && enumeration->Kind == TTypeKind::tkEnumeration) {
      // An enumeration running from 0 to 2 records three names and a minimum of 0, so a name's
      // index is its ordinal less the minimum.
      for (int64_t ordinal = enumeration->MinValue; ordinal <= enumeration->MaxValue; ++ordinal)
        info->NomsValeurs.push_back(enumeration->NomValeur(ordinal));
      info->Minimum = static_cast<int32_t>(enumeration->MinValue);
    }
  }
  // The list gets the plain pointer while info still owns the object. Moving the owner into FInfos
  // afterwards leaves the object's address unchanged, so the pointer stays good until Vider.
  FDescriptions.AddObject(String(APath), info.get());
  FInfos.push_back(std::move(info));
}

// Null when the path was not declared with a description, as for a group. Callers must test for
// it.
const TAutreInfo* TOptionsWrapper::Info(StringView APath) const {
  int indice = 0;
  if (!FDescriptions.Find(APath, indice)) return nullptr;
  return static_cast<const TAutreInfo*>(FDescriptions.Objects(indice));
}

// ---- Declaration calls ----

// The simple kinds: the value bound to the tree, or added with its default.
template <typename T>
void TOptionsWrapper::LierValeur(StringView APath, T& AValeur, const T& ADefaut, StringView ADescription,
                                 bool ARelierSeulement) {
  // A relink touches neither defaults nor descriptions; it takes the tree's value into the
  // variable, which must be the one declared under this path.
  if (ARelierSeulement) return FValeurs->Lier(APath, AValeur, TProprietes::sLire);
  FValeurs->Ajouter(APath, TypeValeurProp(AValeur));
  FDefauts->Ajouter(APath, TypeValeurProp(ADefaut));
  AjouterInfo(APath, ADescription, nullptr);
}

void TOptionsWrapper::LierInteger(StringView APath, int32_t& AValeur, const int32_t& ADefaut, StringView ADescription,
                              bool ARelierSeulement) {
  LierValeur(APath, AValeur, ADefaut, ADescription, ARelierSeulement);
}

void TOptionsWrapper::LierCardinal(StringView APath, uint32_t& AValeur, const uint32_t& ADefaut, StringView ADescription,
                              bool ARelierSeulement) {
  LierValeur(APath, AValeur, ADefaut, ADescription, ARelierSeulement);
}

void TOptionsWrapper::LierInt64(StringView APath, int64_t& AValeur, const int64_t& ADefaut, StringView ADescription,
                              bool ARelierSeulement) {
  LierValeur(APath, AValeur, ADefaut, ADescription, ARelierSeulement);
}

void TOptionsWrapper::LierDouble(StringView APath, double& AValeur, const double& ADefaut, StringView ADescription,
                              bool ARelierSeulement) {
  LierValeur(APath, AValeur, ADefaut, ADescription, ARelierSeulement);
}

void TOptionsWrapper::LierDateTime(StringView APath, TDateTime& AValeur, const TDateTime& ADefaut,
                                   StringView ADescription, bool ARelierSeulement) {
  // Dates have their own calls so that the property carries the date-time kind, which
  // ValeurOptionEnChaine shows as a date instead of a number.
  if (ARelierSeulement) return FValeurs->LierDateTime(APath, AValeur, TProprietes::sLire);
  FValeurs->Ajouter(APath, TypeValeurProp::DepuisDateTime(AValeur));
  FDefauts->Ajouter(APath, TypeValeurProp::DepuisDateTime(ADefaut));
  AjouterInfo(APath, ADescription, nullptr);
}

void TOptionsWrapper::LierString(StringView APath, String& AValeur, const String& ADefaut, StringView ADescription,
                              bool ARelierSeulement) {
  LierValeur(APath, AValeur, ADefaut, ADescription, ARelierSeulement);
}

void TOptionsWrapper::LierBoolean(StringView APath, bool& AValeur, const bool& ADefaut, StringView ADescription,
                              bool ARelierSeulement) {
  LierValeur(APath, AValeur, ADefaut, ADescription, ARelierSeulement);
}

void TOptionsWrapper::LierEnum(StringView APath, void* AValeur, const void* ADefaut, const TTypeInfo* AType,
                               StringView ADescription, bool ARelierSeulement) {
  if (ARelierSeulement) {
    // A path absent from the tree leaves the variable as it is.
    if (!FValeurs->ProprieteExiste(APath)) return;
    const int32_t ordinal = FValeurs->GetAvecException(APath);  // kind checked
    // The ordinal may come from a file, so it is checked before it reaches the variable: with an
    // enumeration of 0 to 2, a 3 raises. LireFichier catches this exception type and discards the
    // file.
    if (ordinal < AType->MinValue || ordinal > AType->MaxValue)
      throw EExceptionPropriete(
          Format(OptionsWrapper_RS_HorsEnumeration_DSS, ordinal, Latin1VersString(AType->Name), APath));
    // The tree's value has 32 bits but the variable may be narrower, so the write follows the
    // storage kind given by OrdType.
    EcrireOrdinal(AValeur, AType->OrdType, ordinal);
    return;
  }
  // Enumerations are kept as 32-bit integer properties.
  FValeurs->Ajouter(APath, TypeValeurProp(static_cast<int32_t>(LireOrdinal(AValeur, AType->OrdType))));
  FDefauts->Ajouter(APath, TypeValeurProp(static_cast<int32_t>(LireOrdinal(ADefaut, AType->OrdType))));
  AjouterInfo(APath, ADescription, AType);
}

void TOptionsWrapper::LierSetEnum(StringView APath, void* AValeur, const void* ADefaut, int32_t ATaille,
                                  const TTypeInfo* AType, StringView ADescription, bool ARelierSeulement) {
  if (ARelierSeulement) return FValeurs->LierSet(APath, AValeur, ATaille, TProprietes::sLire);
  // ATaille bytes are read from both the value and the default, so the two must have the same
  // layout. AType plays no part in the copy; it supplies the type name and member names.
  FValeurs->AjouterSet(APath, AValeur, ATaille);
  FDefauts->AjouterSet(APath, ADefaut, ATaille);
  AjouterInfo(APath, ADescription, AType);
}

void TOptionsWrapper::LierSet(StringView APath, void* AValeur, const void* ADefaut, int32_t ATaille,
                              StringView ADescription, bool ARelierSeulement) {
  // With no type, TypeOption falls back to "Set" and the value is shown encoded.
  LierSetEnum(APath, AValeur, ADefaut, ATaille, nullptr, ADescription, ARelierSeulement);
}

void TOptionsWrapper::AjouterGroupe(StringView APath) {
  for (TProprietes* arbre : {FValeurs.get(), FDefauts.get()}) {
    // A group already present is kept with its contents, and each tree is tested separately.
    if (arbre->ProprieteExiste(APath)) continue;
    auto groupe = std::make_unique<TProprietes>();
    // The group is still owned by its unique_ptr while the holder is being created, so an
    // exception here frees it.
    auto detenteur = std::make_unique<TValeurProp>(TypeValeurProp(groupe.get()));
    groupe.release();  // the holder owns it now
    arbre->SetValeur(APath, std::move(detenteur), false);
  }
}

// ---- Options by position ----

bool TOptionsWrapper::OptionA(int32_t APosition, TProprietes::TypeCoupleEnumere& ACouple) const {
  // A position is a rank in the enumeration of the value tree, counted from 0 and found by walking
  // from the start. Outside the range the answer is false and ACouple is left untouched.
  if (APosition < 0) return false;
  int32_t position = 0;
  for (auto e = FValeurs->GetEnumerator(); e.MoveNext(); ++position)
    if (position == APosition) {
      ACouple = e.Current();
      return true;
    }
  return false;
}

// For callers that cannot go on without an option: a bad position raises instead of giving an
// empty answer.
TProprietes::TypeCoupleEnumere TOptionsWrapper::OptionExistante(int32_t APosition) const {
  TProprietes::TypeCoupleEnumere couple;
  if (!OptionA(APosition, couple))
    throw EExceptionPropriete(Format(SauvegardeurProprietes_RS_IndexHorsLimites_D, APosition));
  return couple;
}

// Counts with the same enumeration as OptionA, so the valid positions run from 0 to this number
// less one.
int32_t TOptionsWrapper::NombreOptions() const {
  int32_t nombre = 0;
  for (auto e = FValeurs->GetEnumerator(); e.MoveNext();) ++nombre;
  return nombre;
}

String TOptionsWrapper::NomOption(int32_t APosition) const {
  TProprietes::TypeCoupleEnumere couple;
  return OptionA(APosition, couple) ? couple.PathProp : String();
}

String TOptionsWrapper::DescriptionOption(int32_t APosition) const {
  // A position out of range gives an empty name, which is then looked up like any other path.
  const TAutreInfo* info = Info(NomOption(APosition));
  return info ? info->Description : String();
}

String TOptionsWrapper::TypeOption(int32_t APosition) const {
  const TProprietes::TypeCoupleEnumere couple = OptionExistante(APosition);
  const TAutreInfo* info = Info(couple.PathProp);
  // The declared type name is preferred, because the tree keeps an enumeration as a plain integer
  // and would show it as "Integer".
  if (info != nullptr && !info->NomType.empty()) return info->NomType;
  return kNomsTypes.at(couple.ValeurProp.TypeProp);
}

String TOptionsWrapper::ValeurOptionEnChaine(int32_t APosition) const {
  const TProprietes::TypeCoupleEnumere couple = OptionExistante(APosition);
  const TypeValeurProp& valeur = couple.ValeurProp;
  const TAutreInfo* info = Info(couple.PathProp);
  // Declared at this level because noms may refer to it until the method returns.
  const std::vector<String> aucunNom;
  const std::vector<String>& noms = info ? info->NomsValeurs : aucunNom;
  const int64_t minimum = info ? info->Minimum : 0;
  // The name of an ordinal when one is recorded, else its rank in decimal.
  const auto nomOrdinal = [&](int64_t AOrdinal) -> String {
    // A plain integer comes through here too: with no names and a minimum of 0, its rank is the
    // value itself, so -5 is shown as "-5".
    const int64_t rang = AOrdinal - minimum;
    if (rang >= 0 && rang < static_cast<int64_t>(noms.size())) return noms[static_cast<size_t>(rang)];
    return Format(u"%d", rang);
  };
  switch (valeur.TypeProp) {
    case TProprietes::tvInteger: return nomOrdinal(valeur.VInteger);
    case TProprietes::tvCardinal: return Format(u"%u", valeur.VCardinal);
    case TProprietes::tvInt64: return Format(u"%d", valeur.VInt64);
    case TProprietes::tvDouble: return Format(u"%g", valeur.VDouble);
    case TProprietes::tvTDateTime: return DateHeureEnTexte(valeur.VTDateTime);
    case TProprietes::tvString: return Utf8VersString(valeur.VString);
    case TProprietes::tvBoolean: return valeur.VBoolean ? u"TRUE" : u"FALSE";
    case TProprietes::tvProprietes: return u"...";
    case TProprietes::tvBlob: return u"Blob";
    case TProprietes::tvSet: {
      if (noms.empty()) {
        String texte;
        TEncodageSetOf::EncoderSetOfEnCHaine(texte, valeur.VSet);
        return texte;
      }
      // Members by name, or by their ordinal when they have none.
      String texte;
      // 256 ordinals cover 32 bytes of eight bits, the lowest bit first.
      for (int32_t ordinal = 0; ordinal < 256; ++ordinal) {
        // Ordinal 10 is bit 2 of byte 1. A first byte of 5 has bits 0 and 2 set, so with three
        // names from ordinal 0 the first and third are listed.
        if (!((valeur.VSet[static_cast<size_t>(ordinal / 8)] >> (ordinal % 8)) & 1u)) continue;
        if (!texte.empty()) texte += u", ";
        const int64_t rang = ordinal - minimum;
        texte += rang >= 0 && rang < static_cast<int64_t>(noms.size()) ? noms[static_cast<size_t>(rang)]
                                                                        : Format(u"%d", ordinal);
      }
      return u"[" + texte + u"]";
    }
  }
  return String();
}

bool TOptionsWrapper::EstValeurParDefaut(int32_t APosition) const {
  const TProprietes::TypeCoupleEnumere couple = OptionExistante(APosition);
  // Compares the tree's value, not the live variable, with the default recorded at the last full
  // declaration.
  return couple.ValeurProp == FDefauts->GetAvecException(couple.PathProp);
}

void TOptionsWrapper::RetablirDefaut(int32_t APosition) {
  const TProprietes::TypeCoupleEnumere couple = OptionExistante(APosition);
  const TypeValeurProp defaut = FDefauts->GetAvecException(couple.PathProp);
  // The default is copied into a new holder, so the two trees share none. The live variable
  // changes at the next RelierOptions.
  FValeurs->SetValeur(couple.PathProp, std::make_unique<TValeurProp>(defaut), true);
}

void TOptionsWrapper::ModifierOption(int32_t APosition, TObject* AFormulaire) {
  const TProprietes::TypeCoupleEnumere couple = OptionExistante(APosition);
  const TypeValeurProp& valeur = couple.ValeurProp;
  // A boolean has just one other value, so it is flipped at once and needs no editor.
  if (valeur.TypeProp == TProprietes::tvBoolean) {
    FValeurs->Affecter(couple.PathProp, TypeValeurProp(!valeur.VBoolean));
    return;
  }
  // Options hold no sub-tree or blob to edit.
  if (!FEditeur || valeur.TypeProp == TProprietes::tvProprietes || valeur.TypeProp == TProprietes::tvBlob) return;
  TypeValeurProp copie = valeur;
  copie.SeraFinalise = false;
  const TAutreInfo* info = Info(couple.PathProp);
  const std::vector<String> aucunNom;
  const String legende =
      Format(OptionsWrapper_RS_ModificationDe_SS, couple.PathProp, TypeOption(APosition));
  // The editor works on a copy, and the tree is changed only if it answers true.
  if (FEditeur->SaisirValeur(copie, legende, AFormulaire, info ? info->NomsValeurs : aucunNom,
                             info ? info->Minimum : 0))
    FValeurs->Affecter(couple.PathProp, copie);
}

// ---- Files and XML ----

String TOptionsWrapper::NomFichierOptions() const { return RepertoireOptions() + FNom + u".xml"; }

// Answers true once the file's values have reached the live variables. An empty name stands for
// the set's own file.
bool TOptionsWrapper::LireFichier(StringView ANomFichier) {
  const String nomFichier = ANomFichier.empty() ? NomFichierOptions() : String(ANomFichier);
  if (!TPath::Exists(nomFichier)) return false;

  // Started without any parameter, as in production: ask first.
  if (TLigneDeCommande::ParamCount() == 0) {
    const TQuestionOuiNon& question = QuestionLectureOptions();
    const String message =
        Format(OptionsWrapper_RS_LireEnModeRelease_S, ClassType()->ClassName());
    // With no question installed, or a negative answer, the file stays on disk unread.
    if (!question || !question(message)) return false;
  }

  std::vector<uint8_t> octets;
  {
    // The block closes the stream before the content is parsed, so this method no longer holds the
    // file open if it has to delete it.
    TFileStream flux(nomFichier, fmOpenRead | fmShareDenyWrite);
    octets.resize(static_cast<size_t>(flux.GetSize()));
    if (!octets.empty()) flux.ReadBuffer(octets.data(), static_cast<int64_t>(octets.size()));
  }
  platform::TDocumentXml document;
  // A file that does not parse as XML is deleted too, and the live options are left untouched.
  if (!document.ChargerOctets(octets.data(), octets.size())) {
    platform::SupprimerFichier(StringVersUtf8(nomFichier));
    return false;
  }
  // A file whose content does not match the options (unknown element, value
  // of the wrong text or kind) is deleted and ignored, so that a stale file
  // never stops the program from starting.
  try {
    // The values go into the tree first; the relink then checks and copies them into the
    // variables.
    TSauvegardeurXML::LireXML(*FValeurs, document.ElementRacine());
    RelierOptions();
  } catch (const EExceptionPropriete&) {
    platform::SupprimerFichier(StringVersUtf8(nomFichier));
    return false;
  }
  return true;
}

void TOptionsWrapper::EcrireFichier() {
  try {
    const TDocumentDOM document = TXMLUtils::NouveauDocumentAvecRacine(u"Options");
    // What is saved is the tree. A variable changed directly by the program is missing from the
    // file unless Reinitialiser has run since.
    TSauvegardeurXML::EcrireXML(FValeurs.get(), document->ElementRacine());
    const String nomFichier = NomFichierOptions();
    TXMLUtils::SauverDocument(document, nomFichier, true);
  } catch (...) {
    // Keeping the options is a convenience: a failure leaves the old file.
  }
}

void TOptionsWrapper::EcrireXML(platform::TNoeudXml ANoeud) const { TSauvegardeurXML::EcrireXML(FValeurs.get(), ANoeud); }

void TOptionsWrapper::LireXML(platform::TNoeudXml ANoeud) {
  // Unlike LireFichier, this lets a mismatch raise to the caller, which must deal with it.
  TSauvegardeurXML::LireXML(*FValeurs, ANoeud);
  RelierOptions();
}

void TOptionsWrapper::SupprimerFichier() const {
  const String nomFichier = NomFichierOptions();
  if (TPath::Exists(nomFichier)) platform::SupprimerFichier(StringVersUtf8(nomFichier));
}

// ---- The folder of the options files ----

String RepertoireOptions() {
  // The simulated folder is tested at every call, before the real one, which is worked out at its
  // first use and then kept.
  if (const String* simule = RepertoireSimule()) return *simule;
  static const String dossier = DossierInterneApplication();
  return dossier;
}

TSimulationRepertoireOptions::TSimulationRepertoireOptions(String ADossier)
    : FDossier(std::move(ADossier)), FPrecedent(RepertoireSimule()) {
  // The address of a member is stored, so the object must stay in place while it is active.
  // ADossier must end with its separator, since NomFichierOptions appends the file name directly.
  RepertoireSimule() = &FDossier;
}

// Puts back the folder found at construction, so nested simulations must end in the reverse order
// of their creation.
TSimulationRepertoireOptions::~TSimulationRepertoireOptions() { RepertoireSimule() = FPrecedent; }

// ---- Start-up loading ----

void EnregistrerOptionsWrapper(TFabriqueOptionsWrapper AFabrique) {
  TClassesEnregistrees& classes = ClassesEnregistrees();
  std::lock_guard verrou(classes.Verrou);
  classes.Fabriques.push_back(AFabrique);
}

void ChargerOptionsEnregistrees() {
  std::vector<TFabriqueOptionsWrapper> fabriques;
  {
    TClassesEnregistrees& classes = ClassesEnregistrees();
    std::lock_guard verrou(classes.Verrou);
    // The swap empties the list, so a factory runs once per registration. One registered while the
    // loop below runs waits for the next call.
    fabriques.swap(classes.Fabriques);
  }
  // Read without the lock: a wrapper may register classes in turn.
  // A wrapper whose file is absent or refused keeps its defaults.
  for (TFabriqueOptionsWrapper fabrique : fabriques) static_cast<void>(fabrique()->LireFichier());
}

TQuestionOuiNon DefinirQuestionLectureOptions(TQuestionOuiNon AQuestion) {
  // The previous question is handed back so that a caller can reinstall it later.
  TQuestionOuiNon precedente = std::move(QuestionLectureOptions());
  QuestionLectureOptions() = std::move(AQuestion);
  return precedente;
}

}  // namespace ql
