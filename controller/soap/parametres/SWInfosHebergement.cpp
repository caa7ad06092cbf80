/*
 * Writes hosting data by two separate routes: the customer number goes straight into the
 * application settings document, the publication information to the hosting component. Texts are
 * measured before anything else is done, so an overlong one changes nothing.
 */
#include "controller/soap/parametres/SWInfosHebergement.h"

#include <algorithm>

#include "controller/parametres/NoeudsParametres.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/configuration/XMLUtils.h"

namespace ql {

// Served over SOAP only: the declaration links to nothing generated.
QL_SERVICE_INVOCABLE_DECLARATION(ISWInfosHebergement)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(ISWInfosHebergement)
bool QlEnregistrerInterfaceGeneree(const ISWInfosHebergement*) { return false; }

namespace {

// Counts UTF-16 units, not bytes: 1024 pass, 1025 raise.
void Borner(const String& ATexte) {
  if (ATexte.size() > kLongueurMaxTexteInfosHebergement)
    throw Exception(Format(SWInfosHebergement_RS_TexteTropLong_D, static_cast<int>(kLongueurMaxTexteInfosHebergement)));
}

}  // namespace

void TSWInfosHebergement::AffecterClassVar(const TDictionnaireExtensions& AExtensions,
                                           TComposantsServicesSoap& AComposants) {
  DefinirClassVar(AComposants, {ComposantRequis<IListePersistanceParametresApplicatif>(AExtensions),
                                ComposantOptionnel<IInfosHebergement>(AExtensions)});
}

void TSWInfosHebergement::SetNumeroHeberge(const String& ANumeroHeberge) {
  Borner(ANumeroHeberge);
  const IPtr<IPersistanceParametresApplicatif> persistance =
      Composants().ListePersistance->GetPersistance(NDS_Application);
  // With no application settings or no root node, the call ends without a change and without a
  // fault.
  if (!persistance) return;
  const TNoeudDOM racine = persistance->GetNodeRoot();
  if (!racine) return;
  // Removes each earlier element, duplicates included, so that the one added below is the only
  // one. The loop ends because each pass deletes the node it found.
  while (const TNoeudDOM ancien = TXMLUtils::SelectionnerNoeud(racine, kElementNumeroHeberge))
    TXMLUtils::SupprimerNoeud(ancien);
  static_cast<void>(TXMLUtils::AjouterNoeudTexte(racine, kElementNumeroHeberge, ANumeroHeberge));
  // The edits above touch the document in memory; this call stores them.
  EnregistrerParametres(*persistance);
}

void TSWInfosHebergement::AffecterInformationsPublicationHebergement(const String& ATypePublication,
                                                                     const String& AValeur) {
  Borner(ATypePublication);
  Borner(AValeur);
  int64_t ordinal = 0;
  // The type arrives as the enumerator's name and is turned into its ordinal. An unknown name
  // raises before the component is looked up, so that fault comes first even on a server without
  // hosting information.
  if (!TypeInfo<TypePublicationHebergement>()->OrdinalDeNom(ATypePublication, ordinal))
    throw Exception(Format(SWInfosHebergement_RS_TypePublicationInconnue_S, ATypePublication));
  ComposantOuActionNonSupportee(Composants().InfosHebergement)
      .SetInfoPublication(static_cast<TypePublicationHebergement>(ordinal), AValeur);
}

}  // namespace ql
