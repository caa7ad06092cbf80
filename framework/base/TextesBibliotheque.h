// The class library's French texts that the system raises as they are, shared
// by every unit that raises the same error.
#pragma once

#include "framework/base/ChaineRessource.h"

namespace ql {

// Declares, through QL_RESOURCESTRING, the French message texts that raising code loads by
// identifier; TirerIndiceAleatoire, for one, passes TextesBibliotheque_RS_ArgumentHorsLimites to
// ChargerChaineRessource and gives the result to its exception. Texts holding %s or %d are format
// patterns: the raising code must supply arguments of that kind in that order, so changing a
// placeholder here means changing the code that fills it.
// TextesBibliotheque_RS_ErreurExpressionReguliere, for example, takes a position, then a message.
// Similar texts stay separate because their wording differs: "Index hors limites (%d)" is the one
// documented for match and group collections, while "Index de liste hors limites (%d)" speaks of a
// list.
QL_RESOURCESTRING(TextesBibliotheque_RS_FormatIncorrect, u"Format '%s' incorrect ou incompatible avec l'argument")
QL_RESOURCESTRING(TextesBibliotheque_RS_ArgumentManquant, u"Aucun argument pour le format '%s'")
QL_RESOURCESTRING(TextesBibliotheque_RS_EntierIncorrect, u"'%s' n'est pas une valeur entière correcte")
QL_RESOURCESTRING(TextesBibliotheque_RS_ReelIncorrect, u"'%s' n'est pas une valeur en virgule flottante correcte")
QL_RESOURCESTRING(TextesBibliotheque_RS_BooleenIncorrect, u"'%s' n'est pas une valeur booléenne correcte")
QL_RESOURCESTRING(TextesBibliotheque_RS_DebordementEntier, u"Débordement d'entier")
QL_RESOURCESTRING(TextesBibliotheque_RS_DateHeureIncorrecte,
                  u"'%s' ne correspond pas à une date et une heure correctes")
QL_RESOURCESTRING(TextesBibliotheque_RS_GuidIncorrect, u"'%s' n'est pas une valeur GUID correcte")
QL_RESOURCESTRING(TextesBibliotheque_RS_DoublonsNonAutorises, u"Doublons non autorisés")
QL_RESOURCESTRING(TextesBibliotheque_RS_ElementIntrouvable, u"Élément introuvable")
QL_RESOURCESTRING(TextesBibliotheque_RS_ErreurVerificationEtendue, u"Erreur de vérification d'étendue")
QL_RESOURCESTRING(TextesBibliotheque_RS_ArgumentNonValide, u"Argument non valide")
QL_RESOURCESTRING(TextesBibliotheque_RS_ArgumentHorsLimites, u"Argument hors limites")
QL_RESOURCESTRING(TextesBibliotheque_RS_TranstypageIncorrect, u"Transtypage de classe incorrect")
QL_RESOURCESTRING(TextesBibliotheque_RS_ErreurEcritureFlux, u"Erreur d'écriture dans le flux")
QL_RESOURCESTRING(TextesBibliotheque_RS_ErreurLectureFlux, u"Erreur de lecture du flux")
QL_RESOURCESTRING(TextesBibliotheque_RS_ErreurExpressionReguliere,
                  u"Erreur dans l'expression régulière à la position %d : %s")
QL_RESOURCESTRING(TextesBibliotheque_RS_ErreurCorrespondanceExpression,
                  u"Erreur de correspondance de l'expression régulière : %s")
QL_RESOURCESTRING(TextesBibliotheque_RS_NomGroupeNonValide, u"Nom de groupe non valide (%s)")
QL_RESOURCESTRING(TextesBibliotheque_RS_IndexHorsLimites, u"Index hors limites (%d)")
QL_RESOURCESTRING(TextesBibliotheque_RS_PageCodesNonValide, u"Page de codes non valide")
QL_RESOURCESTRING(TextesBibliotheque_RS_IndexListeHorsLimites, u"Index de liste hors limites (%d)")
QL_RESOURCESTRING(TextesBibliotheque_RS_ListeChainesSansDoublons, u"Liste de chaînes n'autorise pas les doublons")
QL_RESOURCESTRING(TextesBibliotheque_RS_OperationListeTriee, u"Opération non autorisée sur une liste triée")
QL_RESOURCESTRING(TextesBibliotheque_RS_InterfaceNonSupportee, u"Interface non supportée")

}  // namespace ql
