/*
 * Turns enumerations and constants of the program into TypeScript text and splices it into web
 * source files between two markers. GenererPartieProtegee drives the work: it asks the virtual
 * GetContenuPartieProtegee for the block matching the file's name, decodes the file, lets
 * TexteAvecPartieProtegee build the new text, and replaces the file when the block differs. The
 * controller's class overrides just the block table, so its own rows go through the same path. No
 * state is kept between calls.
 */
#include "controller/web/GenerationPartieProtegeeHttp.h"

#include <new>
#include <string>
#include <vector>

#include "controller/baseutilisateurs/ColonnesListeUtilisateurs.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/messagerie/bbee/Type_BBEE.h"
#include "framework/base/Encodage.h"
#include "framework/base/Flux.h"
#include "framework/serialisation/Type_HttpVariable.h"
#include "framework/texte/Chaine.h"
#include "framework/valeurs/Mathematique.h"
#include "framework/valeurs/Type_FormatDureeEnChaine.h"
#include "platform/fichiers/Fichier.h"
#include "platform/texte/MappageTexte.h"
#include "security/motsdepasse/UtilitaireMotDePasse.h"
#include "security/secrets/Type_SecretAuthentification.h"
#include "web/http/Type_EtatUpload.h"
#include "web/http/Type_ThemeCouleur.h"
#include "web/traductions/LibellesTypeSexe.h"

namespace ql {

namespace {

constexpr char16_t kFinLignePartieProtegee[] = u"\r\n";

// The digits and the minus sign are ASCII, so widening each char to one UTF-16 unit is enough.
String NombrePartieProtegee(int64_t ANombre) {
  const std::string chiffres = std::to_string(ANombre);
  return String(chiffres.begin(), chiffres.end());
}

}  // namespace

String TGenerationPartieProtegeeHttp::GenererEnumDeTypeInfo(const TTypeInfo* AInfo, bool AValeursChaines,
                                                            StringView ACommentaire, StringView ANom) {
  String texte;
  if (!AInfo || AInfo->Kind != TTypeKind::tkEnumeration) return texte;
  try {
    const String nom = ANom.empty() ? Utf8VersString(AInfo->Name) : String(ANom);
    std::vector<String> elements;
    // Ordinals are walked one by one, so a gap between the bounds would also be passed to
    // NomValeur. The names are gathered before any text is added: if one of them raises, texte is
    // still empty, not a half-written enum.
    for (int64_t ordinal = AInfo->MinValue; ordinal <= AInfo->MaxValue; ++ordinal) {
      const String membre = AInfo->NomValeur(ordinal);
      elements.push_back(membre + u" = " + (AValeursChaines ? u"'" + membre + u"'" : NombrePartieProtegee(ordinal)));
    }
    if (ACommentaire.empty()) {
      texte += String(u"/** @enum */") + kFinLignePartieProtegee;
    } else {
      texte += String(u"/**") + kFinLignePartieProtegee;
      texte += u" * " + String(ACommentaire) + kFinLignePartieProtegee;
      texte += String(u" * @enum") + kFinLignePartieProtegee;
      texte += String(u" */") + kFinLignePartieProtegee;
    }
    texte += u"enum " + nom + u" {" + kFinLignePartieProtegee;
    for (size_t i = 0; i < elements.size(); ++i)
      texte += u"  " + elements[i] + (i + 1 < elements.size() ? u"," : u"") + kFinLignePartieProtegee;
    texte += String(u"}") + kFinLignePartieProtegee;
    texte += u"export {" + nom + u"};" + kFinLignePartieProtegee;
  } catch (const std::bad_alloc&) {
    // bad_alloc derives from std::exception, so it must be caught first; otherwise running out of
    // memory would pass for a type without text.
    throw;
  } catch (const std::exception&) {
    // What was built so far stands.
  }
  return texte;
}

// A suffix test: a leading "\" in ANom makes it match a whole file name. "src/TypeSexe.tsx" ends
// with "\TypeSexe.tsx", but "src/AutreTypeSexe.tsx" does not, nor does a bare "TypeSexe.tsx"
// without a folder.
bool TGenerationPartieProtegeeHttp::NomFichierFinitPar(StringView AFichier, StringView ANom) {
  const String fichier = platform::MajusculesInvariantes(RemplacerTout(AFichier, u"/", u"\\"));
  return fichier.ends_with(platform::MajusculesInvariantes(ANom));
}

const TypeMarqueursPartieProtegee& TGenerationPartieProtegeeHttp::MarqueursFichier(StringView AFichier) {
  return NomFichierFinitPar(AFichier, u".scss") ? kMarqueursScss : kMarqueurs;
}

String TGenerationPartieProtegeeHttp::GetContenuPartieProtegee(StringView AFichier) {
  if (NomFichierFinitPar(AFichier, u"\\TypeOptionGenerationMotDePasse.tsx"))
    return GenererEnum<TypeOptionGenerationMotDePasse>(false, u"Utilisé sur Scrivane, KX et l'admin controleur KX");
  if (NomFichierFinitPar(AFichier, u"\\TypeEtatUpload.tsx")) return GenererEnum<TypeEtatUpload>(false);
  if (NomFichierFinitPar(AFichier, u"\\TypeHttpVariable.tsx")) return GenererEnum<TypeHttpVariable>(false);
  if (NomFichierFinitPar(AFichier, u"\\TypeFormatDureeEnChaine.tsx")) return GenererEnum<TypeFormatDureeEnChaine>(false);
  // Each backslash is doubled because the pattern lands in a quoted JavaScript string: "\s" is
  // written "\\s", which the browser reads back as "\s".
  if (NomFichierFinitPar(AFichier, u"\\UtilitaireEmail.tsx"))
    return u"const cRregExEmail = '" + RemplacerTout(kRegExEmailClientWeb, u"\\", u"\\\\") + u"';";
  if (NomFichierFinitPar(AFichier, u"\\ObjetSaisieMotDePasseCP.tsx")) {
    return u"const C_TailleMaxMotDePasse = " + NombrePartieProtegee(kTailleMaxMotDePasseClientWeb) + u";" +
           kFinLignePartieProtegee + u"const C_TailleMinLogin = " + NombrePartieProtegee(kLongueurMinLogin) + u";" +
           kFinLignePartieProtegee + u"const C_TailleMaxLogin = " + NombrePartieProtegee(kTailleMaxLoginClientWeb) +
           u";";
  }
  if (NomFichierFinitPar(AFichier, u"\\TypeThemeCouleur.tsx")) return GenererEnum<TypeThemeCouleur>(false);
  if (NomFichierFinitPar(AFichier, u"\\TypeHttpSaisieBEEAsync.tsx")) {
    // Each enum already ends with CR LF, so this extra one leaves a blank line between the two.
    return GenererEnum<TypeHttpSaisieBEEAsync>(true) + kFinLignePartieProtegee +
           GenererEnum<TypeHttpSaisieBEEEmailsEnvoyes>(true);
  }
  if (NomFichierFinitPar(AFichier, u"\\TypeStatutAdresseBBEE.tsx")) return GenererEnum<TypeStatutAdresseBBEE>(false);
  if (NomFichierFinitPar(AFichier, u"\\TypeSexe.tsx")) return GenererEnum<TypeSexe>(false);
  return {};
}

String TGenerationPartieProtegeeHttpControleur::GetContenuPartieProtegee(StringView AFichier) {
  // The qualified call runs the shared table without virtual dispatch, which would recurse into
  // this override.
  String contenu = TGenerationPartieProtegeeHttp::GetContenuPartieProtegee(AFichier);
  if (NomFichierFinitPar(AFichier, u"\\TypeColonneUtilisateurs.tsx")) {
    // The same enumeration is exported twice, with ordinals then with names as values; the second
    // needs its own name to avoid a clash.
    contenu += GenererEnum<TypeColonneUtilisateurs>(false) + kFinLignePartieProtegee +
               GenererEnum<TypeColonneUtilisateurs>(true, {}, u"TypeColonneUtilisateursStr");
  }
  if (NomFichierFinitPar(AFichier, u"\\TypeFonctionUtilisateur.tsx")) contenu += GenererEnum<TypeFonctionUtilisateur>(true);
  return contenu;
}

std::optional<String> TGenerationPartieProtegeeHttp::TexteAvecPartieProtegee(
    StringView ATexte, StringView AContenu, const TypeMarqueursPartieProtegee& AMarqueurs) {
  String tete(ATexte);
  String reste;
  if (const size_t ouverture = tete.find(AMarqueurs.Ouverture); ouverture != String::npos) {
    reste = tete.substr(ouverture + AMarqueurs.Ouverture.size());
    tete.resize(ouverture);
  }
  // Must be read before the extractions below consume reste. It is false when the file has no
  // opening marker, or nothing after it.
  const bool suiteOuverture = !reste.empty();
  String ancienBloc;
  ExtrairePremierElementChaine(ancienBloc, reste, AMarqueurs.DebutFermeture);
  String crcAncien;
  // Extracted to move reste past the closing line; what remains is the text after the block, which
  // is kept.
  ExtrairePremierElementChaine(crcAncien, reste, AMarqueurs.FinFermeture);
  const String& queue = reste;

  // Built exactly as it sits between the markers, line breaks included: content "a;" gives CR LF,
  // "a;", CR LF. The comparison below is exact, so an old block with bare LF line ends counts as
  // changed.
  String bloc = String(kFinLignePartieProtegee) + String(AContenu);
  if (!bloc.ends_with(u'\n')) bloc += kFinLignePartieProtegee;
  if (bloc == ancienBloc) return std::nullopt;

  const std::string blocUtf8 = StringVersUtf8(bloc);
  const uint32_t crc = TMethodesMathematique::Crc32(blocUtf8.data(), blocUtf8.size(), 0xFFFFFFFFu);
  String texte = tete;
  // Puts a new block's marker on its own line. On a later rewrite tete already ends with that line
  // break, and adding another would grow the file by a line each time.
  if (!suiteOuverture) texte += kFinLignePartieProtegee;
  texte += AMarqueurs.Ouverture;
  texte += bloc;
  texte += AMarqueurs.DebutFermeture;
  // The unsigned CRC widens to int64_t, so it is written as a positive decimal number even above
  // 2147483647.
  texte += u"CRC=" + NombrePartieProtegee(crc);
  texte += AMarqueurs.FinFermeture;
  texte += queue;
  return texte;
}

void TGenerationPartieProtegeeHttp::GenererPartieProtegee(StringView AFichier) {
  const String contenu = GetContenuPartieProtegee(AFichier);
  // Tested before the file is opened, so a file without a block is not even read.
  if (contenu.empty()) return;
  const String fichier(AFichier);
  std::vector<uint8_t> octets;
  {
    // The inner scope closes the stream before RemplacerFichier replaces the same file.
    TFileStream flux(fichier, fmOpenRead | fmShareDenyWrite);
    octets.resize(static_cast<size_t>(flux.GetSize()));
    // Shrinks the buffer to the bytes really read, in case the read falls short of the size.
    octets.resize(static_cast<size_t>(flux.Read(octets.data(), static_cast<int64_t>(octets.size()))));
  }
  const TEncoding* encodage = nullptr;
  // marque is the length of the byte-order mark; decoding starts after it, so the mark does not
  // end up in the text and get written twice.
  const int marque = TEncoding::GetBufferEncoding(octets, encodage, TEncoding::UTF8());
  const String texte = encodage->GetString(octets, static_cast<size_t>(marque), octets.size() - static_cast<size_t>(marque));
  const std::optional<String> nouveau = TexteAvecPartieProtegee(texte, contenu, MarqueursFichier(AFichier));
  if (!nouveau) return;
  std::vector<uint8_t> ecrit = TEncoding::UTF8()->GetPreamble();
  const std::string utf8 = StringVersUtf8(*nouveau);
  ecrit.insert(ecrit.end(), utf8.begin(), utf8.end());
  platform::RemplacerFichier(StringVersUtf8(fichier), ecrit.data(), static_cast<int64_t>(ecrit.size()));
}

}  // namespace ql
