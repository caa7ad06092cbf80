// Results of operations on the tables of a base and of the services that
// modify a base: refused creations, changes and deletions, missing
// articles, insufficient rights, cancelled treatments, array operations
// that partly failed, and the typed exceptions of those services. Each
// travels across remote calls; a creation or change refused by a unique
// index also names the index and is then a cancellation.
#pragma once

#include <cstdint>

#include "data/resultats/ResultatOperationTableau.h"
#include "framework/base/ChaineRessource.h"
#include "framework/serialisation/resultats/Resultat.h"

namespace ql {

QL_RESOURCESTRING(NetResultat_RS_CreationImpossible, u"Cet article existe déjà")
QL_RESOURCESTRING(NetResultat_RS_ModificationImpossible, u"Modification impossible")
QL_RESOURCESTRING(NetResultat_RS_SuppressionImpossible, u"Suppression impossible")
QL_RESOURCESTRING(NetResultat_RS_DetailIndex, u": %s (%s)")
QL_RESOURCESTRING(NetResultat_RS_TableInconnue, u"???")
QL_RESOURCESTRING(NetResultat_RS_ArticleInexistant, u"Article Inexistant")
QL_RESOURCESTRING(NetResultat_RS_ArticleParDefaut, u"Le traitement n'est pas autorisé sur un article par défaut")
QL_RESOURCESTRING(NetResultat_RS_AnnulationAvecErreur, u"Erreur sur traitement comptabilisée dans les Echecs")
QL_RESOURCESTRING(NetResultat_RS_AnnulationSansErreur, u"Erreur sur traitement comptabilisée dans les Succes")
QL_RESOURCESTRING(NetResultat_RS_DroitsInsuffisants, u"Droits insuffisants")
QL_RESOURCESTRING(NetResultat_RS_SuppressionElementImpossible, u"Erreur(s) lors de la suppression d'un article")
QL_RESOURCESTRING(NetResultat_RS_ModificationElementParDefautImpossible, u"C'est un article par défaut !!")
QL_RESOURCESTRING(NetResultat_RS_ModeleDocumentOriginalInexistant,
                  u"Le modèle de document original est introuvable sur le disque.")
QL_RESOURCESTRING(NetResultat_RS_LoginDejaUtilise, u"Cet identifiant est déjà utilisé !")
QL_RESOURCESTRING(NetResultat_RS_ErreurFichierPhoto, u"Erreur lors de la manipulation d'un fichier photo")
QL_RESOURCESTRING(NetResultat_RS_ClassePrevNonConcerne1ereChaire,
                  u"La classe n'est pas soumise à la pondération de 1ère chaire")
QL_RESOURCESTRING(NetResultat_RS_MefNonConcerne1ereChaire, u"Le mef n'est pas soumis à la pondération de 1ère chaire")
QL_RESOURCESTRING(NetResultat_RS_ErreurModeleDocument, u"Erreur lors de la lecture du modèle de document")
QL_RESOURCESTRING(NetResultat_RS_SuppressionTableauPartielle,
                  u"Erreur(s) lors de la suppression d'un tableau d'articles")
QL_RESOURCESTRING(NetResultat_RS_ModificationTableauPartielle,
                  u"Erreur(s) lors de la modification d'un tableau d'articles")
QL_RESOURCESTRING(NetResultat_RS_CreationTableauPartielle, u"Erreur(s) lors de la création d'un tableau d'articles")
QL_RESOURCESTRING(NetResultat_RS_AJoutModifIndispoRencontreTableauPartielle,
                  u"Erreur lors de la modification des indisponibilités rencontres")
QL_RESOURCESTRING(NetResultat_RS_CreationConseilsTableauPartielle, u"Problème de construction de conseil pour classe")
QL_RESOURCESTRING(NetResultat_RS_CreationTableauPartielleAPartirEleve, u"Erreur à l'affectation des options des élèves")
QL_RESOURCESTRING(NetResultat_RS_AjouterAuParticipantConseilTableauPartielle,
                  u"Erreur lors de l'ajout des indisponibilités participants conseil")
QL_RESOURCESTRING(NetResultat_RS_EnleverAuParticipantConseilTableauPartielle,
                  u"Erreur lors de la suppression des indisponibilités participants conseil")

// Marks a result that reports a missing article.
struct IBaseArticleInexistant : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{6DB64C04-C640-4A5C-B7BD-F6C9C5E890E5}");
};

// Marks a result that reports insufficient rights.
struct IResultatDroitsInsuffisant : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{12A6B8D5-D0C7-4A4C-8FF8-E408B7D8EE91}");
};

class TCustomNetDonnee;

// The base of the error results of base operations: an error with no
// message of its own.
class TResultatBase : public TErreur_ {
  QL_CLASSE(TResultatBase, TErreur_)
};

// Adds the table body concerned (not owned, not serialized).
class TResultatBaseOperationTable : public TResultatBase {
  QL_CLASSE(TResultatBaseOperationTable, TResultatBase)

 public:
  TCustomNetDonnee* GetNetXi() const { return FNetXi; }
  void SetNetXi(TCustomNetDonnee* ANetXi) { FNetXi = ANetXi; }

 protected:
  // The table body's name, "???" without one.
  String NomTable() const;

 private:
  TCustomNetDonnee* FNetXi = nullptr;
};

// Adds the description of the unique index that refused the operation
// (empty when no index is concerned), which a refusal with a description
// makes a cancellation.
class TResultatBaseInfosQuorlane : public TResultatBaseOperationTable {
  QL_CLASSE(TResultatBaseInfosQuorlane, TResultatBaseOperationTable)

 public:
  const String& GetDescriptionIndex() const { return FDescriptionIndex; }
  void SetDescriptionIndex(String ADescription) { FDescriptionIndex = std::move(ADescription); }

  bool EstAnnulation() override { return !FDescriptionIndex.empty(); }

  // What TResultat writes, then the description.
  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

 protected:
  // AMessage, then with the library option debug and a description
  // ": <description> (<table>)".
  String TexteAvecIndex(String AMessage) const;

 private:
  String FDescriptionIndex;
};

class TResultatBaseCreationImpossible : public TResultatBaseInfosQuorlane {
  QL_CLASSE(TResultatBaseCreationImpossible, TResultatBaseInfosQuorlane)

 public:
  String GetTexte() override { return TexteAvecIndex(ChargerChaineRessource(NetResultat_RS_CreationImpossible)); }
};

class TResultatBaseModificationImpossible : public TResultatBaseInfosQuorlane {
  QL_CLASSE(TResultatBaseModificationImpossible, TResultatBaseInfosQuorlane)

 public:
  String GetTexte() override {
    return TexteAvecIndex(ChargerChaineRessource(NetResultat_RS_ModificationImpossible));
  }
};

class TResultatBaseSuppressionImpossible : public TResultatBaseOperationTable {
  QL_CLASSE(TResultatBaseSuppressionImpossible, TResultatBaseOperationTable)

 public:
  String GetTexte() override { return ChargerChaineRessource(NetResultat_RS_SuppressionImpossible); }
};

class TResultatBaseArticleInexistant : public TImplemente<TResultatBaseOperationTable, IBaseArticleInexistant> {
  QL_CLASSE(TResultatBaseArticleInexistant, TResultatBaseOperationTable)

 public:
  String GetTexte() override { return ChargerChaineRessource(NetResultat_RS_ArticleInexistant); }
};

class TResultatBaseArticleParDefaut : public TResultatBaseOperationTable {
  QL_CLASSE(TResultatBaseArticleParDefaut, TResultatBaseOperationTable)

 public:
  String GetTexte() override { return ChargerChaineRessource(NetResultat_RS_ArticleParDefaut); }
};

// A treatment cancelled and counted among the failures.
class TResultatBaseAnnulationTraitementAvecErreur : public TResultatBase {
  QL_CLASSE(TResultatBaseAnnulationTraitementAvecErreur, TResultatBase)

 public:
  String GetTexte() override { return ChargerChaineRessource(NetResultat_RS_AnnulationAvecErreur); }
  bool EstAnnulation() override { return true; }
};

// A treatment cancelled but counted among the successes: not an error.
class TResultatBaseAnnulationTraitementSansErreur : public TResultat {
  QL_CLASSE(TResultatBaseAnnulationTraitementSansErreur, TResultat)

 public:
  String GetTexte() override { return ChargerChaineRessource(NetResultat_RS_AnnulationSansErreur); }
  bool EstAnnulation() override { return true; }
};

class TResultatBaseDroitsInsuffisants
    : public TImplemente<TResultatBaseAnnulationTraitementAvecErreur, IResultatDroitsInsuffisant> {
  QL_CLASSE(TResultatBaseDroitsInsuffisants, TResultatBaseAnnulationTraitementAvecErreur)

 public:
  String GetTexte() override { return ChargerChaineRessource(NetResultat_RS_DroitsInsuffisants); }
};

// Declares a result class that only gives a fixed message.
#define QL_RESULTAT_BASE_MESSAGE(AClasse, AParent, ATexte)                  \
  class AClasse : public AParent {                                          \
    QL_CLASSE(AClasse, AParent)                                             \
                                                                            \
   public:                                                                  \
    String GetTexte() override { return ChargerChaineRessource(ATexte); } \
  };

QL_RESULTAT_BASE_MESSAGE(TResultatBaseSuppressionElementImpossible, TResultatBase,
                         NetResultat_RS_SuppressionElementImpossible)
QL_RESULTAT_BASE_MESSAGE(TResultatBaseModificationElementImpossible, TResultatBase,
                         NetResultat_RS_ModificationImpossible)
QL_RESULTAT_BASE_MESSAGE(TResultatBaseModificationElementParDefautImpossible, TResultatBase,
                         NetResultat_RS_ModificationElementParDefautImpossible)
QL_RESULTAT_BASE_MESSAGE(TResultatModeleDocumentOriginalInexistant, TResultatBase,
                         NetResultat_RS_ModeleDocumentOriginalInexistant)
QL_RESULTAT_BASE_MESSAGE(TResultatBaseLoginDejaUtilise, TResultatBase, NetResultat_RS_LoginDejaUtilise)
// Neither an error nor a cancellation: a message for the user.
QL_RESULTAT_BASE_MESSAGE(TResultatErreurFichierPhoto, TResultat, NetResultat_RS_ErreurFichierPhoto)
QL_RESULTAT_BASE_MESSAGE(TResultatBaseClassePrevNonConcerne1ereChaire, TResultatBaseAnnulationTraitementSansErreur,
                         NetResultat_RS_ClassePrevNonConcerne1ereChaire)
QL_RESULTAT_BASE_MESSAGE(TResultatBaseMefNonConcerne1ereChaire, TResultatBaseAnnulationTraitementSansErreur,
                         NetResultat_RS_MefNonConcerne1ereChaire)

// Array operations that partly failed: the positions of the failed
// elements, with the message of the operation.
QL_RESULTAT_BASE_MESSAGE(TResultatBaseSuppressionTableauPartielle, TResultatOperationTableau,
                         NetResultat_RS_SuppressionTableauPartielle)
QL_RESULTAT_BASE_MESSAGE(TResultatBaseModificationTableauPartielle, TResultatOperationTableau,
                         NetResultat_RS_ModificationTableauPartielle)
QL_RESULTAT_BASE_MESSAGE(TResultatBaseCreationTableauPartielle, TResultatOperationTableau,
                         NetResultat_RS_CreationTableauPartielle)
QL_RESULTAT_BASE_MESSAGE(TResultatBaseAJoutModifIndispoRencontreTableauPartielle, TResultatOperationTableau,
                         NetResultat_RS_AJoutModifIndispoRencontreTableauPartielle)
QL_RESULTAT_BASE_MESSAGE(TResultatBaseCreationConseilsTableauPartielle, TResultatOperationTableau,
                         NetResultat_RS_CreationConseilsTableauPartielle)
QL_RESULTAT_BASE_MESSAGE(TResultatBaseCreationTableauPartielleAPartirEleve, TResultatOperationTableau,
                         NetResultat_RS_CreationTableauPartielleAPartirEleve)
QL_RESULTAT_BASE_MESSAGE(TResultatBaseAjouterAuParticipantConseilTableauPartielle, TResultatOperationTableau,
                         NetResultat_RS_AjouterAuParticipantConseilTableauPartielle)
QL_RESULTAT_BASE_MESSAGE(TResultatBaseEnleverAuParticipantConseilTableauPartielle, TResultatOperationTableau,
                         NetResultat_RS_EnleverAuParticipantConseilTableauPartielle)

#undef QL_RESULTAT_BASE_MESSAGE

// An error reading a document template that also cancels the processing.
class TResultatErreurModeleDocument : public TResultatBaseAnnulationTraitementSansErreur {
  QL_CLASSE(TResultatErreurModeleDocument, TResultatBaseAnnulationTraitementSansErreur)

 public:
  String GetTexte() override { return ChargerChaineRessource(NetResultat_RS_ErreurModeleDocument); }
  bool EstErreur() override { return true; }
};

// The array results of a deletion, a change and a creation with APosition
// recorded as failed.
[[nodiscard]] IPtr<IResultatOperationTableau> CreerResultatSuppressionPartielle(uint32_t APosition);
[[nodiscard]] IPtr<IResultatOperationTableau> CreerResultatModificationPartielle(uint32_t APosition);
[[nodiscard]] IPtr<IResultatOperationTableau> CreerResultatCreationPartielle(uint32_t APosition);

// The typed exceptions of the services that modify a base, raised again on
// the calling side of a remote call.
QL_DECLARER_EXCEPTION_SERIALISABLE(EExceptionValeurObligatoire, EExceptionSerialisableAvecTitre)
QL_DECLARER_EXCEPTION_SERIALISABLE(EExceptionDoublon, EExceptionSerialisableAvecTitre)
QL_DECLARER_EXCEPTION_SERIALISABLE(EErreurModificationImpossible, EExceptionSerialisableAvecTitre)
QL_DECLARER_EXCEPTION_SERIALISABLE(EErreurCreationImpossible, EExceptionSerialisableAvecTitre)
QL_DECLARER_EXCEPTION_SERIALISABLE(EErreurSuppressionImpossible, EExceptionSerialisableAvecTitre)

// A refusal result for ANetXi with the refusing index's description.
template <class T>
[[nodiscard]] IPtr<T> CreerResultatRefus(TCustomNetDonnee* ANetXi, String ADescriptionIndex = String()) {
  IPtr<T> resultat = Creer<T>();
  resultat->SetNetXi(ANetXi);
  if constexpr (requires { resultat->SetDescriptionIndex(String()); })
    resultat->SetDescriptionIndex(std::move(ADescriptionIndex));
  return resultat;
}

}  // namespace ql
