// An interfaced object written under an XML element and read back from it:
// the element's attribute "metainfo" names the object's class, and the object
// writes and reads the rest of its data itself (update-service events,
// mail-sending results, entries of the operations journal).
//
//   <EVENT metainfo="TEVENEMENTNOUVELLEVERSION" Version="2.1" .../>
//
//   TFSSerialisationXml::SerialiserDansXml(element, evenement);
//   IPtr<IInterface> relu = TFSSerialisationXml::DeserialiserDepuisXml(element);
#pragma once

#include "framework/base/ChaineRessource.h"
#include "framework/base/GUID.h"
#include "framework/objets/ClasseFinalisable.h"
#include "framework/objets/Interface.h"
#include "framework/serialisation/I_MetaInfo.h"
#include "platform/xml/XmlDocument.h"

namespace ql {

QL_RESOURCESTRING(FSSerialisationXml_RS_MetaInfoInconnue, u"Meta info inconnue %s")

// An object that writes its data into an XML element and reads them back.
struct IFSSerialisableXml : virtual IAvecMetaInfoClasse {
  static constexpr TGUID IID = QL_GUID("{23BB7126-8B8B-4CB9-BE79-090D70ECFAD3}");

  virtual void EcrireDansXml(platform::TNoeudXml AElement) = 0;
  virtual void LireDepuisXml(platform::TNoeudXml AElement) = 0;
};

class TFSSerialisationXml : public TClasseNonInstanciable {
 public:
  // Sets "metainfo" of ANoeudPere to the name of the object's class, then
  // lets the object write into the element. Nothing for a nil object.
  // Raises EInvalidCast for an object without IAvecMetaInfoClasse or
  // IFSSerialisableXml.
  static void SerialiserDansXml(platform::TNoeudXml ANoeudPere, const IPtr<IInterface>& AInterface);

  // A new object of the class "metainfo" names, read from ANoeudPere; nil
  // when the attribute is absent or empty. Raises Exception "Meta info
  // inconnue <name>" for a name the registry does not know, and EInvalidCast
  // when the class has no instantiator or its objects lack
  // IFSSerialisableXml.
  static IPtr<IInterface> DeserialiserDepuisXml(platform::TNoeudXml ANoeudPere);
};

}  // namespace ql
