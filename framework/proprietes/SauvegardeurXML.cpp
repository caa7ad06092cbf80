/*
 * Turns a property tree into child elements of a DOM node, and such elements back into a tree. On
 * writing, the value's kind picks the element name and decides whether the value goes to an
 * attribute or to the content; a sub-tree is written by a second store bound to the element just
 * added. Reading walks the children in document order, maps the element name to a kind, checks the
 * property name, then parses the value. A failure raises without undoing anything: elements
 * already appended and properties already set remain.
 */
#include "framework/proprietes/SauvegardeurXML.h"

#include <array>
#include <charconv>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/texte/ConversionChaine.h"
#include "framework/texte/FinsDeLigne.h"

namespace ql {

namespace {

using TypeValeurProp = TProprietes::TypeValeurProp;
using TValeurProp = TProprietes::TValeurProp;
using platform::TNoeudXml;
using platform::TTypeNoeudXml;

// The element names of the kinds, in TypeTypeProp order.
constexpr std::array<std::string_view, 10> kTags = {"Integer", "Cardinal", "Int64",      "Double", "String",
                                                    "Boolean", "Proprietes", "Set", "Blob", "TDateTime"};
// An older name of the Double kind, still read.
constexpr std::string_view kTagExtended = "Extended";

// A float as the general form with at most 15 significant digits, "." as
// decimal separator whatever the locale, "E" exponent without "+" or leading
// zeros ("1E20", "1.5E-7").
std::string FlottantEnTexte(double AValeur) {
  std::array<char, 64> tampon{};
  // to_chars ignores the locale and drops trailing zeros. Its exponent has a sign and at least two
  // digits, as in "1e+20" or "1.5e-07", which the steps below reduce to the stored form.
  const auto resultat = std::to_chars(tampon.data(), tampon.data() + tampon.size(), AValeur,
                                      std::chars_format::general, 15);
  std::string texte(tampon.data(), resultat.ptr);
  const size_t e = texte.find('e');
  // Values written without an exponent, such as 0.5 or 1500, need no rework.
  if (e == std::string::npos) return texte;
  std::string exposant = texte.substr(e + 1);
  std::string signe;
  // For "1.5e-07", signe becomes "-" and exposant goes from "07" to "7", giving "1.5E-7". The loop
  // below stops at one digit, so the exponent cannot end up empty.
  if (!exposant.empty() && (exposant[0] == '+' || exposant[0] == '-')) {
    if (exposant[0] == '-') signe = "-";
    exposant.erase(0, 1);
  }
  while (exposant.size() > 1 && exposant[0] == '0') exposant.erase(0, 1);
  return texte.substr(0, e) + "E" + signe + exposant;
}

// Strict parses: the whole text must be the number.
template <class T>
bool LireEntier(std::string_view ATexte, T& AValeur) {
  // from_chars accepts no leading plus, so one is removed by hand; the next test then refuses
  // "++5".
  if (!ATexte.empty() && ATexte[0] == '+') ATexte.remove_prefix(1);
  if (ATexte.empty() || ATexte[0] == '+') return false;
  const auto resultat = std::from_chars(ATexte.data(), ATexte.data() + ATexte.size(), AValeur);
  // The parse must end where the text ends, so "12px" and "5 " are refused. A number outside T's
  // range, such as 3000000000 for int32_t, is refused through ec.
  return resultat.ec == std::errc() && resultat.ptr == ATexte.data() + ATexte.size();
}

bool LireFlottant(std::string_view ATexte, double& AValeur) {
  if (!ATexte.empty() && ATexte[0] == '+') ATexte.remove_prefix(1);
  if (ATexte.empty() || ATexte[0] == '+') return false;
  // The decimal separator is "." whatever the locale, as FlottantEnTexte writes it; the exponent
  // may be "e" or "E".
  const auto resultat = std::from_chars(ATexte.data(), ATexte.data() + ATexte.size(), AValeur);
  return resultat.ec == std::errc() && resultat.ptr == ATexte.data() + ATexte.size();
}

bool EgalSansCasse(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i) {
    const auto minuscule = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (minuscule(A[i]) != minuscule(B[i])) return false;
  }
  return true;
}

// "-1", "0", any integer (true unless 0), or the words True and False in
// any case.
bool LireBooleen(std::string_view ATexte, bool& AValeur) {
  int64_t nombre = 0;
  // Numbers are tried first: "-1" and "7" give true, "0" gives false. One too large for 64 bits
  // falls through to the words and is refused there.
  if (LireEntier(ATexte, nombre)) {
    AValeur = nombre != 0;
    return true;
  }
  if (EgalSansCasse(ATexte, "true")) {
    AValeur = true;
    return true;
  }
  if (EgalSansCasse(ATexte, "false")) {
    AValeur = false;
    return true;
  }
  return false;
}

// The text of the element's first text (or CDATA) child, empty when it has
// none, with every line break made CR LF.
String TexteContenu(const TNoeudXml& AElement) {
  // White space is not filtered here as it is between properties: a text node of two spaces is
  // returned as two spaces.
  for (TNoeudXml enfant = AElement.PremierEnfant(); enfant; enfant = enfant.Suivant())
    if (enfant.Type() == TTypeNoeudXml::Texte || enfant.Type() == TTypeNoeudXml::SectionCData)
      return AjusterFinsDeLigne(Utf8VersString(enfant.Valeur()), tlbsCRLF);
  return String();
}

[[noreturn]] void LeverValeurIncorrecte(const String& ANom, StringView ATexte) {
  throw EExceptionSauvegardeurXML(
      Format(SauvegardeurXML_RS_ValeurIncorrecte_SS, ANom, ATexte));
}

// The kind named by an element, or -1.
int32_t TypeDuTag(std::string_view ANom) {
  // The position in kTags is the kind's number: "Boolean" sits at index 5 and answers 5.
  // Reordering the table would break both directions. The comparison is case-sensitive, so
  // "boolean" answers -1.
  for (size_t i = 0; i < kTags.size(); ++i)
    if (kTags[i] == ANom) return static_cast<int32_t>(i);
  // Such a value comes back out as "Double", because Ecrire takes its names from kTags.
  if (ANom == kTagExtended) return TProprietes::tvDouble;
  return -1;
}

// The holder of the scalar value the element's "val" carries.
std::unique_ptr<TValeurProp> LireScalaire(int32_t AType, const TNoeudXml& AElement, const String& ANom) {
  // An empty text is refused by the integer, float and boolean parsers alike, so it raises and
  // does not pass for 0.
  const std::string texte = AElement.Attribut("val");
  // Does not return, since LeverValeurIncorrecte throws: the line after a refuser() is reached
  // only with a parsed value.
  const auto refuser = [&]() { LeverValeurIncorrecte(ANom, Utf8VersString(texte)); };
  switch (AType) {
    case TProprietes::tvInteger: {
      int32_t v = 0;
      if (!LireEntier(texte, v)) refuser();
      return std::make_unique<TValeurProp>(TypeValeurProp(v));
    }
    case TProprietes::tvCardinal: {
      uint32_t v = 0;
      // from_chars takes no minus sign for an unsigned type, so "-1" raises here although it is
      // valid for an Integer.
      if (!LireEntier(texte, v)) refuser();
      return std::make_unique<TValeurProp>(TypeValeurProp(v));
    }
    case TProprietes::tvInt64: {
      int64_t v = 0;
      if (!LireEntier(texte, v)) refuser();
      return std::make_unique<TValeurProp>(TypeValeurProp(v));
    }
    case TProprietes::tvBoolean: {
      bool v = false;
      if (!LireBooleen(texte, v)) refuser();
      return std::make_unique<TValeurProp>(TypeValeurProp(v));
    }
    case TProprietes::tvTDateTime: {
      double v = 0;
      if (!LireFlottant(texte, v)) refuser();
      return std::make_unique<TValeurProp>(TypeValeurProp::DepuisDateTime(v));
    }
    // Lire handles texts, sets, blobs and sub-trees itself, so Double is the one kind left for
    // this branch, elements named "Extended" included.
    default: {  // tvDouble
      double v = 0;
      if (!LireFlottant(texte, v)) refuser();
      return std::make_unique<TValeurProp>(TypeValeurProp(v));
    }
  }
}

[[noreturn]] void LeverImbricationTropProfonde() {
  throw EExceptionSauvegardeurXML(Format(SauvegardeurXML_RS_ImbricationTropProfonde_D, kProfondeurMaxSauvegardeurXML));
}

bool EstBlancDeMiseEnPage(const TNoeudXml& ANoeud) {
  // A CDATA section is not layout even when blank, and Lire then refuses it by its node name. An
  // empty text node does count as layout.
  if (ANoeud.Type() != TTypeNoeudXml::Texte) return false;
  for (const char c : ANoeud.Valeur())
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  return true;
}

}  // namespace

TSauvegardeurXML::TSauvegardeurXML(platform::TNoeudXml ANoeud) : FNoeud(ANoeud) {}

void TSauvegardeurXML::EcrireXML(const TProprietes* AProps, platform::TNoeudXml ANoeud) {
  TSauvegardeurXML(ANoeud).Ecrire(AProps);
}

int32_t TSauvegardeurXML::LireXML(TProprietes& AProps, platform::TNoeudXml ANoeud) {
  return TSauvegardeurXML(ANoeud).Lire(AProps);
}

void TSauvegardeurXML::Ecrire(const TProprietes* AProps) { Ecrire(AProps, 0); }

void TSauvegardeurXML::Ecrire(const TProprietes* AProps, int32_t AProfondeur) {
  if (AProps == nullptr) return;
  if (AProfondeur > kProfondeurMaxSauvegardeurXML) LeverImbricationTropProfonde();
  for (int32_t i = 0; i < AProps->NbProprietes(); ++i) {
    String nom;
    TypeValeurProp valeur;
    AProps->GetPropNumero(i, nom, valeur);
    // at() checks the index, so a kind number beyond the table raises std::out_of_range. The
    // element is attached before its value is converted, so a later exception leaves it in the
    // document.
    TNoeudXml element = FNoeud.AjouterEnfant(FNoeud.Document().CreerElement(kTags.at(valeur.TypeProp)));
    std::string val;
    std::string contenu;
    switch (valeur.TypeProp) {
      case TProprietes::tvInteger: val = std::to_string(valeur.VInteger); break;
      case TProprietes::tvCardinal: val = std::to_string(valeur.VCardinal); break;
      case TProprietes::tvInt64: val = std::to_string(valeur.VInt64); break;
      case TProprietes::tvDouble: val = FlottantEnTexte(valeur.VDouble); break;
      case TProprietes::tvTDateTime: val = FlottantEnTexte(valeur.VTDateTime); break;
      case TProprietes::tvBoolean: val = valeur.VBoolean ? "-1" : "0"; break;
      case TProprietes::tvString: contenu = valeur.VString; break;
      case TProprietes::tvSet:
        contenu = StringVersUtf8(OctetsEnHexa(valeur.VSet.data(), valeur.VSet.size(), true));
        break;
      case TProprietes::tvBlob:
        if (valeur.VTaille > 0)
          contenu = StringVersUtf8(OctetsEnHexa(valeur.VBuffer, static_cast<size_t>(valeur.VTaille), true));
        break;
      case TProprietes::tvProprietes: TSauvegardeurXML(element).Ecrire(valeur.VProprietes, AProfondeur + 1); break;
    }
    // contenu stays empty for a sub-tree, so SetTexte is not called on an element that has just
    // received children. An empty string also writes no content, and TexteContenu reads that back
    // as an empty string.
    if (!contenu.empty()) element.SetTexte(contenu);
    element.SetAttribut("nom", StringVersUtf8(nom));
    if (!val.empty()) element.SetAttribut("val", val);
  }
}

int32_t TSauvegardeurXML::Lire(TProprietes& AProps) {
  Lire(AProps, 0);
  // An unknown kind raises in this store, where the TLV one skips it, so there is nothing to
  // count.
  return 0;
}

void TSauvegardeurXML::Lire(TProprietes& AProps, int32_t AProfondeur) {
  AProps.Vider();
  if (AProfondeur > kProfondeurMaxSauvegardeurXML) LeverImbricationTropProfonde();
  for (TNoeudXml enfant = FNoeud.PremierEnfant(); enfant; enfant = enfant.Suivant()) {
    if (EstBlancDeMiseEnPage(enfant)) continue;
    // Only elements name a kind: a comment or a text among them is refused
    // by its node name ("#comment").
    const std::string tag = enfant.Type() == TTypeNoeudXml::Element ? enfant.NomLocal() : enfant.Nom();
    const int32_t type = TypeDuTag(tag);
    if (type < 0)
      throw EExceptionSauvegardeurXML(
          Format(SauvegardeurXML_RS_TagInconnu_S, Utf8VersString(tag)));

    // A name is one level: a separator would make it a path.
    const String nom = Utf8VersString(enfant.Attribut("nom"));
    // Tested before the value is read, so the errors raised further down can quote a usable name.
    if (nom.empty() || nom.find(u'.') != String::npos)
      throw EExceptionSauvegardeurXML(Format(SauvegardeurXML_RS_NomIncorrect_S, nom));
    // The first occurrence stays in the tree and the second one raises, so neither silently
    // replaces the other.
    if (AProps.ProprieteExiste(nom))
      throw EExceptionSauvegardeurXML(Format(SauvegardeurXML_RS_NomEnDouble_S, nom));

    std::unique_ptr<TValeurProp> valeur;
    switch (type) {
      case TProprietes::tvString:
        valeur = std::make_unique<TValeurProp>(TypeValeurProp(TexteContenu(enfant)));
        break;
      case TProprietes::tvSet: {
        const String texte = TexteContenu(enfant);
        TProprietes::TypeByteSet octets{};
        if (!TryHexaEnOctets(texte, octets.data(), octets.size())) LeverValeurIncorrecte(nom, texte);
        valeur = TValeurProp::CreateSet(static_cast<int32_t>(octets.size()), octets.data());
        break;
      }
      case TProprietes::tvBlob: {
        const String texte = TexteContenu(enfant);
        std::vector<uint8_t> octets;
        if (!TryHexaEnTableauOctets(texte, octets)) LeverValeurIncorrecte(nom, texte);
        // data() may be null for an empty vector, so an empty blob goes through its own function.
        valeur = octets.empty() ? TValeurProp::CreateBlobVide()
                                : TValeurProp::CreateBlob(octets.data(), static_cast<int32_t>(octets.size()));
        break;
      }
      case TProprietes::tvProprietes: {
        auto sousArbre = std::make_unique<TProprietes>();
        // Filled before it is attached: a failure inside the group drops the partial sub-tree,
        // while the siblings read earlier stay in AProps.
        TSauvegardeurXML(enfant).Lire(*sousArbre, AProfondeur + 1);
        valeur = std::make_unique<TValeurProp>(TypeValeurProp(sousArbre.get()));
        sousArbre.release();  // the holder owns it now
        break;
      }
      default: valeur = LireScalaire(type, enfant, nom); break;
    }
    AProps.SetValeur(nom, std::move(valeur), false);
  }
}

}  // namespace ql
