/*
 * Keeps the outcome of a mail sending and gives it as plain text, as an HTML paragraph, as a
 * binary stream and as XML. The texts start from the two counts: GetTexte calls the virtual
 * TexteNombresClasse, each concrete class answers by passing its own table of patterns to
 * TexteNombres, and GetTexte adds the recipients when something failed. The binary and XML readers
 * add to the recipients already held without clearing them, so they expect a newly created object.
 */
#include "comm/courriel/ResultatEnvoiMailServeur.h"

#include <string>

#include "framework/base/Exception.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/serialisation/MetaInfo.h"
#include "framework/serialisation/Serialisation.h"
#include "framework/texte/Chaine.h"
#include "framework/texte/FluxTexte.h"
#include "framework/texte/Type_ValeursOffusquees.h"

namespace ql {

namespace {

// The constructor of the one constant object runs during static initialisation, so both concrete
// classes are declared without a call from elsewhere.
struct TDeclarationsResultatEnvoiMailServeur {
  TDeclarationsResultatEnvoiMailServeur() {
    QL_DECLARER_META_INFO_CLASSE(TResultatEnvoiMailServeur);
    QL_DECLARER_META_INFO_CLASSE(TResultatEnvoiCourrier);
  }
} const DeclarationsResultatEnvoiMailServeur;

constexpr char16_t kFinLigne[] = u"\r\n";

// A count of the event form: the run-time library's strict reading of a
// decimal integer, EConvertError for anything else.
int32_t EntierEvenement(const std::string& ATexte) {
  const String texte = Utf8VersString(ATexte);
  int32_t valeur = 0;
  if (!TryChaineEnEntier(texte, valeur)) throw EConvertError(Format(TextesBibliotheque_RS_EntierIncorrect, texte));
  return valeur;
}

// The value of the node's first child, as the event form keeps its texts.
std::string ValeurPremierEnfant(platform::TNoeudXml ANoeud) {
  // An element without children gives an empty text: an empty NbSucces then ends as EConvertError
  // in EntierEvenement.
  const platform::TNoeudXml enfant = ANoeud.PremierEnfant();
  return enfant ? enfant.Valeur() : std::string();
}

// Nodes are created by the parent's own document before they are attached. The text becomes the
// element's first child, which is where ValeurPremierEnfant looks for it.
platform::TNoeudXml AjouterElementTexte(platform::TNoeudXml AParent, std::string_view ANom, std::string_view ATexte) {
  platform::TNoeudXml element = AParent.AjouterEnfant(AParent.Document().CreerElement(ANom));
  element.AjouterEnfant(AParent.Document().CreerTexte(ATexte));
  return element;
}

}  // namespace

// ---- TResultatEnvoiMail_ ----

void TResultatEnvoiMail_::AjouterDestinataire(const String& ADestinataire) {
  // Contains is asked only once the set is full: with 10000 recipients held, one already there
  // still passes, as it does not make the set grow.
  if (FDestinataires.Nombre() >= kNombreMaxDestinatairesEnvoiCourrier && !FDestinataires.Contains(ADestinataire))
    throw Exception(Format(ResultatEnvoiMailServeur_RS_TropDeDestinataires_D, kNombreMaxDestinatairesEnvoiCourrier));
  FDestinataires.Add(ADestinataire);
}

// Chooses the sentence from the counts. With no failure or no success it is a single one; when all
// failed, the sentence is the same for both classes and ATextes is not used.
String TResultatEnvoiMail_::TexteNombres(const TTextesNombres& ATextes) const {
  const int32_t total = FNbSucces + FNbEchec;
  if (total == 0) return ChargerChaineRessource(ResultatEnvoiMailServeur_RS_AucunEnvoi);
  if (FNbEchec == 0) return total == 1 ? Format(ATextes.UnEnvoye) : Format(ATextes.TousEnvoyes_D, total);
  if (FNbSucces == 0)
    return total == 1 ? ChargerChaineRessource(ResultatEnvoiMailServeur_RS_UnNonEnvoye)
                      : Format(ResultatEnvoiMailServeur_RS_AucunEnvoyeSur_D, total);
  // Mixed case, two lines: 3 sent and 2 failed give EnvoyesSur_DD with 3 and 5, then
  // NonEnvoyesSur_DD with 2 and 5. One sent and one failed give the two singular forms, each with
  // 2.
  String texte = FNbSucces == 1 ? Format(ATextes.UnEnvoyeSur_D, total) : Format(ATextes.EnvoyesSur_DD, FNbSucces, total);
  texte += kFinLigne;
  texte += FNbEchec == 1 ? Format(ResultatEnvoiMailServeur_RS_UnNonEnvoyeSur_D, total)
                         : Format(ATextes.NonEnvoyesSur_DD, FNbEchec, total);
  return texte;
}

String TResultatEnvoiMail_::GetTexte() {
  String texte = TexteNombresClasse();
  // Recipients are told only for a failure; without one they stay out of the text even when the
  // set holds some.
  if (FNbEchec == 0) return texte;
  texte += kFinLigne;
  if (FDestinataires.Nombre() == 1) return texte + Format(ResultatEnvoiMailServeur_RS_DestinataireConcerne_S, FDestinataires[0]);
  texte += ChargerChaineRessource(ResultatEnvoiMailServeur_RS_DestinatairesConcernes);
  for (const String& destinataire : FDestinataires) {
    texte += kFinLigne;
    texte += u'\t';
    texte += destinataire;
  }
  return texte;
}

// The order of the writes is the format: Deserialiser reads the same fields in the same order, so
// a change here needs the same change there.
void TResultatEnvoiMail_::Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TResultat::Serialiser(AFormateur, AFormat);
  // The casts to unsigned and back keep the bits: a count of -1 travels as 4294967295 and is read
  // as -1 again.
  AFormateur.EcrireCardinal(static_cast<uint32_t>(FNbSucces));
  AFormateur.EcrireCardinal(static_cast<uint32_t>(FNbEchec));
  AFormateur.EcrireInteger(FDestinataires.Nombre());
  for (const String& destinataire : FDestinataires) AFormateur.EcrireString(destinataire);
}

void TResultatEnvoiMail_::Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TResultat::Deserialiser(AFormateur, AFormat);
  FNbSucces = static_cast<int32_t>(AFormateur.LireCardinal());
  FNbEchec = static_cast<int32_t>(AFormateur.LireCardinal());
  const int32_t nombre = LireNombreElements(AFormateur);
  // The announced count is checked before the first recipient is read, so 10001 raises without
  // filling the set. A repeated recipient counts here although the set keeps it once.
  if (nombre > kNombreMaxDestinatairesEnvoiCourrier)
    throw Exception(Format(ResultatEnvoiMailServeur_RS_TropDeDestinataires_D, kNombreMaxDestinatairesEnvoiCourrier));
  for (int32_t i = 0; i < nombre; ++i) FDestinataires.Add(AFormateur.LireString());
}

// ---- TResultatEnvoiMailServeur ----

String TResultatEnvoiMailServeur::TexteNombresClasse() {
  // The patterns are matched to the fields of TTextesNombres by position. Several have the same
  // type, so two of them swapped would still compile and tell the wrong sentence.
  static constexpr TTextesNombres kTextes{
      ResultatEnvoiMailServeur_RS_UnEnvoyeServeur, ResultatEnvoiMailServeur_RS_TousEnvoyesServeur_D,
      ResultatEnvoiMailServeur_RS_UnEnvoyeSurServeur_D, ResultatEnvoiMailServeur_RS_EnvoyesSurServeur_DD,
      ResultatEnvoiMailServeur_RS_NonEnvoyesSur_DD};
  return TexteNombres(kTextes);
}

// ---- TResultatEnvoiCourrier ----

String TResultatEnvoiCourrier::TexteNombresClasse() {
  // The last pattern differs in style from the other class's: 2 failures out of 5 give a second
  // line ending in "2/5".
  static constexpr TTextesNombres kTextes{
      ResultatEnvoiMailServeur_RS_UnEnvoye, ResultatEnvoiMailServeur_RS_TousEnvoyes_D,
      ResultatEnvoiMailServeur_RS_UnEnvoyeSur_D, ResultatEnvoiMailServeur_RS_EnvoyesSur_DD,
      ResultatEnvoiMailServeur_RS_CertainsNonEnvoyes_DD};
  return TexteNombres(kTextes);
}

String TResultatEnvoiCourrier::GetTexteDetaille() {
  String texte = GetTexte();
  const TableauResultats descendants = GetTousLesSousResultats();
  if (descendants.empty()) return texte;
  texte += kFinLigne;
  texte += kFinLigne;
  texte += ChargerChaineRessource(Resultat_RS_Detail);
  texte += kFinLigne;
  for (const IPtr<IResultat>& descendant : descendants) {
    // For the first descendant this line end follows the one closing the heading, which leaves a
    // blank line between them.
    texte += kFinLigne;
    texte += descendant->GetTexte();
  }
  return texte;
}

// One failure is enough for the red "failed" title, even when other mails left: 3 sent and 2
// failed give that title and the message with 2/5. With nothing sent or failed, only the message
// is filled; title and colour stay empty.
String TResultatEnvoiCourrier::GetResumeHtml() {
  const int32_t succes = GetNbSucces();
  const int32_t echecs = GetNbEchec();
  const int32_t total = succes + echecs;
  String titre;
  String couleur;
  String message;
  if (total == 0) {
    message = ChargerChaineRessource(ResultatEnvoiMailServeur_RS_AucunEnvoi);
  } else if (echecs == 0) {
    titre = ChargerChaineRessource(ResultatEnvoiMailServeur_RS_EnvoiTermine);
    couleur = u"#000000";
    message = total == 1 ? ChargerChaineRessource(ResultatEnvoiMailServeur_RS_UnEnvoye)
                         : Format(ResultatEnvoiMailServeur_RS_TousEnvoyes_D, total);
  } else {
    titre = ChargerChaineRessource(ResultatEnvoiMailServeur_RS_EnvoiEchoue);
    couleur = u"#FF0000";
    if (succes > 0)
      message = Format(ResultatEnvoiMailServeur_RS_CertainsNonEnvoyes_DD, echecs, total);
    else
      message = total == 1 ? ChargerChaineRessource(ResultatEnvoiMailServeur_RS_UnNonEnvoye)
                           : Format(ResultatEnvoiMailServeur_RS_AucunEnvoyeSur_D, total);
  }
  // The texts may come translated: they are escaped as any text put in HTML.
  return Format(u"<p><span style=\"font-size: 24px;font-weight: bold;\">%0:s</span><br/><span style=\"color: "
                u"%1:s;\">%2:s</span></p>",
                EncoderEntitesHtml(titre, true), couleur, EncoderEntitesHtml(message, true));
}

// Writes the form LireDepuisXml reads back; element and attribute names must stay the same in
// both. Recipients go through GetValeurHexa, which CreateHexa undoes on reading.
void TResultatEnvoiCourrier::EcrireDansXml(platform::TNoeudXml AElement) {
  AElement.SetAttribut("genreUtilisateur", std::to_string(FGenreUtilisateur));
  AElement.SetAttribut("identUtilisateur", std::to_string(FIdentUtilisateur));
  AjouterElementTexte(AElement, "NbSucces", std::to_string(GetNbSucces()));
  AjouterElementTexte(AElement, "NbEchec", std::to_string(GetNbEchec()));
  platform::TNoeudXml destinataires = AElement.AjouterEnfant(AElement.Document().CreerElement("Destinataires"));
  for (const String& destinataire : GetDestinataires())
    AjouterElementTexte(destinataires, "Destinataire", StringVersUtf8(TypeLoginOffusque(destinataire).GetValeurHexa()));
  platform::TNoeudXml erreurs = AElement.AjouterEnfant(AElement.Document().CreerElement("Erreurs"));
  // Only the text of each direct sub-result is kept. Read back, each one is a plain TErreur, so
  // its class and its own sub-results are lost.
  for (const IPtr<IResultat>& erreur : GetSousResultats()) {
    const String texte = erreur->GetTexte();
    if (!texte.empty()) AjouterElementTexte(erreurs, "Erreur", StringVersUtf8(texte));
  }
}

// The two attributes are required, the child elements may come in any order. An absent NbSucces or
// NbEchec leaves that count as it was, 0 in a new object; a repeated one overwrites the earlier
// value.
void TResultatEnvoiCourrier::LireDepuisXml(platform::TNoeudXml AElement) {
  FGenreUtilisateur = EntierEvenement(AElement.Attribut("genreUtilisateur"));
  FIdentUtilisateur = EntierEvenement(AElement.Attribut("identUtilisateur"));
  int32_t nombreErreurs = 0;
  for (const platform::TNoeudXml enfant : AElement.Enfants()) {
    const std::string nom = enfant.Nom();
    if (nom == "Destinataires") {
      // A recipient that cannot be decoded ends the whole reading, unlike an unreadable error
      // below. AjouterDestinataire applies the bound, so duplicates count once.
      for (const platform::TNoeudXml destinataire : enfant.Enfants())
        if (destinataire.Nom() == "Destinataire")
          AjouterDestinataire(TypeLoginOffusque::CreateHexa(Utf8VersString(ValeurPremierEnfant(destinataire))).GetValeur());
    } else if (nom == "Erreurs") {
      for (const platform::TNoeudXml erreur : enfant.Enfants()) {
        if (erreur.Nom() != "Erreur") continue;
        // Counts each "Erreur" element, empty or unreadable ones included, and across several
        // "Erreurs" elements, since the counter lives outside the loop. The test stands before the
        // try so that the catch cannot swallow its exception.
        if (++nombreErreurs > kNombreMaxErreursEnvoiCourrier)
          throw Exception(Format(ResultatEnvoiMailServeur_RS_TropDErreurs_D, kNombreMaxErreursEnvoiCourrier));
        try {
          const String texte = Utf8VersString(erreur.Texte());
          if (!texte.empty()) Ajouter(Creer<TErreur>(texte));
        } catch (const std::exception&) {
          // One unreadable error does not stop the others.
        }
      }
    } else if (nom == "NbSucces") {
      SetNbSucces(EntierEvenement(ValeurPremierEnfant(enfant)));
    } else if (nom == "NbEchec") {
      SetNbEchec(EntierEvenement(ValeurPremierEnfant(enfant)));
    }
  }
}

}  // namespace ql
