<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>TvsQCWBApplication</name>
    <message>
        <source>TaLVeSSa Content Workbench</source>
        <translation>Atelier de contenu TaLVeSSa</translation>
    </message>
</context>
<context>
    <name>TvsQCWBDataModelElementDebugWidget</name>
    <message>
        <source>- Has a local copy</source>
        <translation>- A une copie locale</translation>
    </message>
    <message>
        <source>- Does not have a local copy</source>
        <translation>- N&apos;a pas de copie locale</translation>
    </message>
    <message>
        <source>Print base to file</source>
        <translation>Écrire la base dans un fichier</translation>
    </message>
    <message>
        <source>Print local copy to file</source>
        <translation>Écrire la copie locale dans un fichier</translation>
    </message>
</context>
<context>
    <name>TvsQCWBHomeWidget</name>
    <message>
        <source>WORK IN PROGRESS.</source>
        <translation>TRAVAIL EN COURS.</translation>
    </message>
    <message>
        <source>News</source>
        <translation>Actualités</translation>
    </message>
    <message>
        <source>Visit official website</source>
        <translation>Visiter le site officiel</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>Notifications</translation>
    </message>
    <message>
        <source>Dismiss all</source>
        <translation>Tout effacer</translation>
    </message>
</context>
<context>
    <name>TvsQCWBLoginWidget</name>
    <message>
        <source>Welcome to the TaLVeSSa Content Workbench</source>
        <translation>Bienvenue dans le TaLVeSSa Content Workbench</translation>
    </message>
    <message>
        <source>The authentication server address is refused: the password is only sent over https or to this computer.</source>
        <translation>L&apos;adresse du serveur d&apos;authentification est refusée : le mot de passe n&apos;est envoyé qu&apos;en https ou à cet ordinateur.</translation>
    </message>
    <message>
        <source>Wrong login or password, please retry...</source>
        <translation>Identifiant ou mot de passe incorrect, veuillez réessayer...</translation>
    </message>
    <message>
        <source>Please authenticate yourself</source>
        <translation>Veuillez vous identifier</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>Nom d&apos;utilisateur :</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Mot de passe :</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Valider</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>No authentication server address is set.</source>
        <translation>Aucune adresse de serveur d&apos;authentification n&apos;est définie.</translation>
    </message>
    <message>
        <source>The address is read from the settings file %1, key %2.</source>
        <translation>L&apos;adresse est lue dans le fichier de paramètres %1, clé %2.</translation>
    </message>
    <message>
        <source>The authentication server refuses the connection: it may not be running at this address.</source>
        <translation>Le serveur d&apos;authentification refuse la connexion : il ne fonctionne peut-être pas à cette adresse.</translation>
    </message>
    <message>
        <source>The authentication server did not answer in time, please retry...</source>
        <translation>Le serveur d&apos;authentification n&apos;a pas répondu à temps, veuillez réessayer...</translation>
    </message>
    <message>
        <source>The authentication server answered without a user token and user path: it may not be an authentication server.</source>
        <translation>Le serveur d&apos;authentification a répondu sans jeton ni chemin d&apos;utilisateur : ce n&apos;est peut-être pas un serveur d&apos;authentification.</translation>
    </message>
    <message>
        <source>The secure connection to the authentication server failed: %1</source>
        <translation>La connexion sécurisée au serveur d&apos;authentification a échoué : %1</translation>
    </message>
    <message>
        <source>The authentication server address cannot be found: %1</source>
        <translation>L&apos;adresse du serveur d&apos;authentification est introuvable : %1</translation>
    </message>
    <message>
        <source>The authentication server answered with an error: %1</source>
        <translation>Le serveur d&apos;authentification a répondu par une erreur : %1</translation>
    </message>
    <message>
        <source>The authentication server cannot be reached: %1</source>
        <translation>Le serveur d&apos;authentification est injoignable : %1</translation>
    </message>
    <message>
        <source>The content server no longer knows your session: it may have been restarted. Log in again, then save again: your unsaved changes are kept.</source>
        <translation>Le serveur de contenu ne connaît plus votre session : il a peut-être été redémarré. Reconnectez-vous, puis enregistrez à nouveau : vos modifications non enregistrées sont conservées.</translation>
    </message>
</context>
<context>
    <name>TvsQCWBMainWidget</name>
    <message>
        <source>Save Everything (server)</source>
        <translation>Tout enregistrer (serveur)</translation>
    </message>
    <message>
        <source>Data Model</source>
        <translation>Modèle de données</translation>
    </message>
    <message>
        <source>Edit Style Params</source>
        <translation>Modifier les paramètres de style</translation>
    </message>
    <message>
        <source>Learning Action Editor</source>
        <translation>Éditeur d&apos;activité d&apos;apprentissage</translation>
    </message>
    <message>
        <source>Learning Graph Editor</source>
        <translation>Éditeur de scénario d&apos;apprentissage</translation>
    </message>
    <message>
        <source>Smart Learning Atom Editor</source>
        <translation>Éditeur d&apos;objectif d&apos;apprentissage</translation>
    </message>
    <message>
        <source>Open Learning Scenario Editor</source>
        <translation>Ouvrir l&apos;éditeur de scénario d&apos;apprentissage</translation>
    </message>
    <message>
        <source>Open Learning Objective Editor</source>
        <translation>Ouvrir l&apos;éditeur d&apos;objectif d&apos;apprentissage</translation>
    </message>
    <message>
        <source>Open Learning Activity Editor</source>
        <translation>Ouvrir l&apos;éditeur d&apos;activité d&apos;apprentissage</translation>
    </message>
    <message>
        <source>+</source>
        <translation>+</translation>
    </message>
    <message>
        <source>FAILURE: the content could not be read from the server</source>
        <translation>ÉCHEC : le contenu n&apos;a pas pu être lu sur le serveur</translation>
    </message>
    <message>
        <source>Save Everything: nothing to save.</source>
        <translation>Tout enregistrer : rien à enregistrer.</translation>
    </message>
    <message>
        <source>Save Everything: 1 element sent, saved on server.</source>
        <translation>Tout enregistrer : 1 élément envoyé, enregistré sur le serveur.</translation>
    </message>
    <message>
        <source>Save Everything: %1 elements sent, all saved on server.</source>
        <translation>Tout enregistrer : %1 éléments envoyés, tous enregistrés sur le serveur.</translation>
    </message>
    <message>
        <source>Save Everything: 1 element not saved on server: %1</source>
        <translation>Tout enregistrer : 1 élément non enregistré sur le serveur : %1</translation>
    </message>
    <message>
        <source>Save Everything: %1 elements not saved on server: %2</source>
        <translation>Tout enregistrer : %1 éléments non enregistrés sur le serveur : %2</translation>
    </message>
    <message>
        <source>Save Everything: 1 of %1 elements not saved on server: %2</source>
        <translation>Tout enregistrer : 1 élément sur %1 non enregistré sur le serveur : %2</translation>
    </message>
    <message>
        <source>Save Everything: %1 of %2 elements not saved on server: %3</source>
        <translation>Tout enregistrer : %1 éléments sur %2 non enregistrés sur le serveur : %3</translation>
    </message>
    <message>
        <source>Not everything could be saved on the server: the program stays open so that nothing is lost.</source>
        <translation>Tout n&apos;a pas pu être enregistré sur le serveur : le programme reste ouvert pour que rien ne soit perdu.</translation>
    </message>
    <message>
        <source>Waiting for the server to answer the saves still on their way.</source>
        <translation>En attente de la réponse du serveur aux enregistrements encore en cours.</translation>
    </message>
    <message>
        <source>(no name)</source>
        <translation>(sans nom)</translation>
    </message>
    <message>
        <source>The style parameters were not saved: the file %1 could not be read, and saving would write over what it holds. Use Save As ... to choose where they go.</source>
        <translation>Les paramètres de style n&apos;ont pas été enregistrés : le fichier %1 n&apos;a pas pu être lu, et l&apos;enregistrement écraserait ce qu&apos;il contient. Utilisez Enregistrer sous ... pour choisir où les enregistrer.</translation>
    </message>
</context>
<context>
    <name>TvsQCWBMainWindow</name>
    <message>
        <source>Workspace</source>
        <translation>Espace de travail</translation>
    </message>
    <message>
        <source>The link was not understood (editor &quot;%1&quot;, element &quot;%2&quot;): the workspace is open instead.</source>
        <translation>Le lien n&apos;a pas été compris (éditeur « %1 », élément « %2 ») : l&apos;espace de travail est ouvert à la place.</translation>
    </message>
</context>
<context>
    <name>TvsQCWBWorkspaceWidget</name>
    <message>
        <source>Open Learning Scenario Editor</source>
        <translation>Ouvrir l&apos;éditeur de scénario d&apos;apprentissage</translation>
    </message>
    <message>
        <source>Open Learning Objective Editor</source>
        <translation>Ouvrir l&apos;éditeur d&apos;objectif d&apos;apprentissage</translation>
    </message>
    <message>
        <source>Open Learning Activity Editor</source>
        <translation>Ouvrir l&apos;éditeur d&apos;activité d&apos;apprentissage</translation>
    </message>
</context>
<context>
    <name>Talvessa::TvsQLearningContentDataModel</name>
    <message>
        <source>the server's reply names no element</source>
        <translation>la réponse du serveur ne désigne aucun élément</translation>
    </message>
    <message>
        <source>the server's reply is not a list</source>
        <translation>la réponse du serveur n&apos;est pas une liste</translation>
    </message>
    <message>
        <source>the server's reply names another element</source>
        <translation>la réponse du serveur désigne un autre élément</translation>
    </message>
    <message>
        <source>the server's reply names one element twice, with different contents</source>
        <translation>la réponse du serveur désigne deux fois un même élément, avec des contenus différents</translation>
    </message>
    <message>
        <source>%1: the server no longer holds it, saving again stores it anew</source>
        <translation>%1 : le serveur ne le détient plus, l&apos;enregistrer à nouveau le recrée</translation>
    </message>
    <message>
        <source>%1: another program changed it on the server since it was read, saving again replaces those changes</source>
        <translation>%1 : un autre programme l&apos;a modifié sur le serveur depuis sa lecture, l&apos;enregistrer à nouveau remplace ces modifications</translation>
    </message>
    <message>
        <source>%1: the server already holds it, most likely from an earlier save that got no answer; saving again updates it</source>
        <translation>%1 : le serveur le détient déjà, très probablement d&apos;un enregistrement précédent resté sans réponse ; l&apos;enregistrer à nouveau le met à jour</translation>
    </message>
    <message>
        <source>%1: the server holds another element under this identifier, which is not replaced; the changes stay unsaved</source>
        <translation>%1 : le serveur détient un autre élément sous cet identifiant, qui n&apos;est pas remplacé ; les modifications restent non enregistrées</translation>
    </message>
</context>
<context>
    <name>Talvessa::TvsQNetworkRequestHandler</name>
    <message>
        <source>Bad Request</source>
        <translation>Requête incorrecte</translation>
    </message>
    <message>
        <source>Unauthorized</source>
        <translation>Non autorisé</translation>
    </message>
    <message>
        <source>Forbidden</source>
        <translation>Accès refusé</translation>
    </message>
    <message>
        <source>Not Found</source>
        <translation>Introuvable</translation>
    </message>
    <message>
        <source>Method Not Allowed</source>
        <translation>Méthode non autorisée</translation>
    </message>
    <message>
        <source>Conflict</source>
        <translation>Conflit</translation>
    </message>
    <message>
        <source>Precondition Failed</source>
        <translation>Échec de la précondition</translation>
    </message>
    <message>
        <source>Payload Too Large</source>
        <translation>Contenu trop volumineux</translation>
    </message>
    <message>
        <source>Too Many Requests</source>
        <translation>Trop de requêtes</translation>
    </message>
    <message>
        <source>Internal Server Error</source>
        <translation>Erreur interne du serveur</translation>
    </message>
    <message>
        <source>Bad Gateway</source>
        <translation>Passerelle incorrecte</translation>
    </message>
    <message>
        <source>Service Unavailable</source>
        <translation>Service indisponible</translation>
    </message>
    <message>
        <source>Gateway Timeout</source>
        <translation>Délai de la passerelle dépassé</translation>
    </message>
    <message>
        <source>the reply is larger than %1 bytes</source>
        <translation>la réponse dépasse %1 octets</translation>
    </message>
    <message>
        <source>the server did not answer in time</source>
        <translation>le serveur n&apos;a pas répondu à temps</translation>
    </message>
    <message>
        <source>the user token is only sent over https or to this computer, not over %1 to %2</source>
        <translation>le jeton de l&apos;utilisateur n&apos;est envoyé que par https ou à cet ordinateur, pas par %1 à %2</translation>
    </message>
    <message>
        <source>%1: the content server no longer knows your session (it may have been restarted), log in again</source>
        <translation>%1 : le serveur de contenu ne connaît plus votre session (il a peut-être été redémarré), reconnectez-vous</translation>
    </message>
</context>
<context>
    <name>OvApplication::OvQStyleParametersEditorWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Load ...</source>
        <translation>Charger ...</translation>
    </message>
    <message>
        <source>Save As ...</source>
        <translation>Enregistrer sous ...</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Delete parameter</source>
        <translation>Supprimer le paramètre</translation>
    </message>
    <message>
        <source>Add parameter ...</source>
        <translation>Ajouter un paramètre ...</translation>
    </message>
    <message>
        <source>Delete category ...</source>
        <translation>Supprimer la catégorie ...</translation>
    </message>
    <message>
        <source>Select a parameters file</source>
        <translation>Sélectionnez un fichier de paramètres</translation>
    </message>
    <message>
        <source>Save as ...</source>
        <translation>Enregistrer sous ...</translation>
    </message>
    <message>
        <source>Parameter files (*.koa)</source>
        <translation>Fichiers de paramètres (*.koa)</translation>
    </message>
</context>
<context>
    <name>OvApplication::OvQStyleParametersEditorDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Dialogue</translation>
    </message>
    <message>
        <source>Name : </source>
        <translation>Nom : </translation>
    </message>
    <message>
        <source>Category : </source>
        <translation>Catégorie : </translation>
    </message>
    <message>
        <source>Type :</source>
        <translation>Type de valeur :</translation>
    </message>
    <message>
        <source>Show in editor</source>
        <translation>Afficher dans l&apos;éditeur</translation>
    </message>
    <message>
        <source>Transparency allowed</source>
        <translation>Transparence autorisée</translation>
    </message>
    <message>
        <source>Min :</source>
        <translation>Minimum :</translation>
    </message>
    <message>
        <source>Max :</source>
        <translation>Maximum :</translation>
    </message>
    <message>
        <source>Advanced font editor allowed</source>
        <translation>Éditeur de police avancé autorisé</translation>
    </message>
</context>
<context>
    <name>OvApplication::OvQAttributeItemDelegate</name>
    <message>
        <source>Expand all categories</source>
        <translation>Déplier toutes les catégories</translation>
    </message>
    <message>
        <source>Collapse all categories</source>
        <translation>Replier toutes les catégories</translation>
    </message>
    <message>
        <source>Collapse all other categories</source>
        <translation>Replier toutes les autres catégories</translation>
    </message>
    <message>
        <source>Add element</source>
        <translation>Ajouter un élément</translation>
    </message>
    <message>
        <source>Insert element</source>
        <translation>Insérer un élément</translation>
    </message>
    <message>
        <source>Remove element</source>
        <translation>Retirer l&apos;élément</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Vider</translation>
    </message>
    <message>
        <source>Move up</source>
        <translation>Monter</translation>
    </message>
    <message>
        <source>Move down</source>
        <translation>Descendre</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Coller</translation>
    </message>
    <message numerus="yes">
        <source>%n element</source>
        <translation>
            <numerusform>%n élément</numerusform>
            <numerusform>%n éléments</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n elements</source>
        <translation>
            <numerusform>%n élément</numerusform>
            <numerusform>%n éléments</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>OvApplication::OvQAttributeModel</name>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Valeur</translation>
    </message>
</context>
<context>
    <name>OvApplication::OvQMainFieldEditorWidget</name>
    <message>
        <source>Change type</source>
        <translation>Changer de type</translation>
    </message>
</context>
<context>
    <name>OvApplication::OvQBoolEditor</name>
    <message>
        <source>True</source>
        <translation>Vrai</translation>
    </message>
    <message>
        <source>False</source>
        <translation>Faux</translation>
    </message>
</context>
<context>
    <name>OvApplication::OvQVoidEditor</name>
    <message>
        <source>No value</source>
        <translation>Aucune valeur</translation>
    </message>
</context>
<context>
    <name>OvApplication::OvQQuatdWidget</name>
    <message>
        <source>Pitch</source>
        <translation>Tangage</translation>
    </message>
    <message>
        <source>Yaw</source>
        <translation>Lacet</translation>
    </message>
    <message>
        <source>Roll</source>
        <translation>Roulis</translation>
    </message>
</context>
<context>
    <name>OvApplication::OvQUrlWidget</name>
    <message>
        <source>Select URL</source>
        <translation>Choisir une URL</translation>
    </message>
</context>
</TS>
