// The results of mail sent by the product's servers for the console: how
// many mails left, how many failed, which recipients the failures concern;
// the errors are the sub-results. TResultatEnvoiMailServeur is the plain
// result of one sending; TResultatEnvoiCourrier is the same result as an
// event of a server's journal, which also knows who sent and reads and
// writes itself as XML.
//
// Both arrive by value through the remote-invocation protocol, and an event
// arrives in a journal page: what they read is hostile and bounded
// (kNombreMaxDestinatairesEnvoiCourrier, kNombreMaxErreursEnvoiCourrier; the
// depth of sub-results is the formatter's).
#pragma once

#include <cstdint>

#include "comm/courriel/I_EvenementEnvoiCourrier.h"
#include "framework/base/ChaineRessource.h"
#include "framework/configuration/I_AdminJournalEvenement.h"
#include "framework/containers/Generics.Ensemble.h"
#include "framework/serialisation/resultats/Resultat.h"

namespace ql {

QL_RESOURCESTRING(ResultatEnvoiMailServeur_RS_AucunEnvoi, u"Aucun e-mail n'a été envoyé")
QL_RESOURCESTRING(ResultatEnvoiMailServeur_RS_UnEnvoyeServeur,
                  u"Le courrier électronique a été envoyé au serveur avec succès.")
QL_RESOURCESTRING(ResultatEnvoiMailServeur_RS_TousEnvoyesServeur_D,
                  u"Les %d courriers électroniques ont été envoyés au serveur avec succès.")
QL_RESOURCESTRING(ResultatEnvoiMailServeur_RS_UnNonEnvoye, u"L'e-mail n'a pas pu être envoyé.")
QL_RESOURCESTRING(ResultatEnvoiMailServeur_RS_AucunEnvoyeSur_D, u"Aucun e-mail n'a été envoyé (0/%d).")
QL_RESOURCESTRING(ResultatEnvoiMailServeur_RS_UnEnvoyeSurServeur_D,
                  u"Un courrier électronique sur %d a été envoyé au serveur avec succès.")
QL_RESOURCESTRING(ResultatEnvoiMailServeur_RS_EnvoyesSurServeur_DD,
                  u"%0:d courriers électroniques sur %1:d ont été envoyés au serveur avec succès.")
QL_RESOURCESTRING(ResultatEnvoiMailServeur_RS_UnNonEnvoyeSur_D,
                  u"Un courrier électronique sur %d n'a pas pu être envoyé.")
QL_RESOURCESTRING(ResultatEnvoiMailServeur_RS_NonEnvoyesSur_DD,
                  u"%0:d courriers électroniques sur %1:d n'ont pas pu être envoyés.")
QL_RESOURCESTRING(ResultatEnvoiMailServeur_RS_UnEnvoye, u"Le courrier électronique a été envoyé avec succès.")
QL_RESOURCESTRING(ResultatEnvoiMailServeur_RS_TousEnvoyes_D,
                  u"Les %d courriers électroniques ont été envoyés avec succès.")
QL_RESOURCESTRING(ResultatEnvoiMailServeur_RS_UnEnvoyeSur_D,
                  u"Un courrier électronique sur %d a été envoyé avec succès.")
QL_RESOURCESTRING(ResultatEnvoiMailServeur_RS_EnvoyesSur_DD,
                  u"%0:d courriers électroniques sur %1:d ont été envoyés avec succès.")
QL_RESOURCESTRING(ResultatEnvoiMailServeur_RS_CertainsNonEnvoyes_DD,
                  u"Certains e-mails n'ont pas été envoyés : %0:d/%1:d.")
QL_RESOURCESTRING(ResultatEnvoiMailServeur_RS_DestinataireConcerne_S, u"Le destinataire concerné est %s.")
QL_RESOURCESTRING(ResultatEnvoiMailServeur_RS_DestinatairesConcernes, u"Les destinataires concernés sont :")
QL_RESOURCESTRING(ResultatEnvoiMailServeur_RS_EnvoiTermine, u"L'envoi est terminé")
QL_RESOURCESTRING(ResultatEnvoiMailServeur_RS_EnvoiEchoue, u"L'envoi a échoué")
QL_RESOURCESTRING(ResultatEnvoiMailServeur_RS_TropDeDestinataires_D,
                  u"Le résultat d'envoi de courrier a plus de %d destinataires.")
QL_RESOURCESTRING(ResultatEnvoiMailServeur_RS_TropDErreurs_D, u"Le résultat d'envoi de courrier a plus de %d erreurs.")

// The most recipients a result reads (binary or XML form), and the most
// "Erreur" elements an event reads: far above one sending's, small enough
// for the console to show.
inline constexpr int32_t kNombreMaxDestinatairesEnvoiCourrier = 10000;
inline constexpr int32_t kNombreMaxErreursEnvoiCourrier = 10000;

// What both results share: the counts, the recipients and their texts.
class TResultatEnvoiMail_ : public TResultat {
  QL_CLASSE(TResultatEnvoiMail_, TResultat)

 public:
  int32_t GetNbSucces() const { return FNbSucces; }
  int32_t GetNbEchec() const { return FNbEchec; }
  void SetNbSucces(int32_t AValeur) { FNbSucces = AValeur; }
  void SetNbEchec(int32_t AValeur) { FNbEchec = AValeur; }
  const TypeEnsemble<String>& GetDestinataires() const { return FDestinataires; }
  // Raises when the set already holds kNombreMaxDestinatairesEnvoiCourrier
  // other recipients.
  void AjouterDestinataire(const String& ADestinataire);

  // The counts text, then, when something failed, the recipients.
  String GetTexte() override;
  bool EstErreur() override { return FNbEchec != 0; }

  // The sub-results, NbSucces, NbEchec, the count of recipients and each of
  // them in set order.
  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

 protected:
  // The texts of a sending the class tells.
  struct TTextesNombres {
    TPatternVerifie<> UnEnvoye;
    TPatternVerifie<int32_t> TousEnvoyes_D;
    TPatternVerifie<int32_t> UnEnvoyeSur_D;
    TPatternVerifie<int32_t, int32_t> EnvoyesSur_DD;
    // The second line when more than one failed.
    TPatternVerifie<int32_t, int32_t> NonEnvoyesSur_DD;
  };
  String TexteNombres(const TTextesNombres& ATextes) const;
  virtual String TexteNombresClasse() = 0;

 private:
  int32_t FNbSucces = 0;
  int32_t FNbEchec = 0;
  TypeEnsemble<String> FDestinataires;
};

// The result of one sending by a server.
class TResultatEnvoiMailServeur : public TResultatEnvoiMail_ {
  QL_CLASSE(TResultatEnvoiMailServeur, TResultatEnvoiMail_)

 protected:
  String TexteNombresClasse() override;
};

// A sending as an event of a server's journal. The journal's message is
// GetTexte.
class TResultatEnvoiCourrier
    : public TImplemente<TResultatEnvoiMail_, IResultatEnvoiCourrierServeur, IEvenementJournal, IEvenementEnvoiCourrier,
                         IFSSerialisableXml> {
  QL_CLASSE(TResultatEnvoiCourrier, TResultatEnvoiMail_)

 public:
  int32_t GetGenreUtilisateur() const { return FGenreUtilisateur; }
  int32_t GetIdentUtilisateur() const { return FIdentUtilisateur; }
  void SetUtilisateur(int32_t AGenre, int32_t AIdent) {
    FGenreUtilisateur = AGenre;
    FIdentUtilisateur = AIdent;
  }

  String GetTexte() override { return TResultatEnvoiMail_::GetTexte(); }
  String GetTexteNombres() override { return TexteNombresClasse(); }
  // GetTexte; then, when there are sub-results, CR LF CR LF, "Détail :",
  // CR LF, and CR LF before the text of each descendant, depth first.
  String GetTexteDetaille();
  // A title, a colour and a message in one HTML paragraph.
  String GetResumeHtml() override;

  // Attributes genreUtilisateur and identUtilisateur; elements NbSucces,
  // NbEchec, Destinataires (each Destinataire in the obfuscated login's
  // storage form) and Erreurs (the non-empty texts of the direct
  // sub-results).
  void EcrireDansXml(platform::TNoeudXml AElement) override;
  // Reads that form: a missing or non-numeric attribute or count raises
  // EConvertError, a damaged recipient the obfuscated login's error, more
  // recipients or errors than the bounds an Exception. Other elements are
  // ignored.
  void LireDepuisXml(platform::TNoeudXml AElement) override;

 protected:
  String TexteNombresClasse() override;

 private:
  int32_t FGenreUtilisateur = 0;
  int32_t FIdentUtilisateur = 0;
};

}  // namespace ql
