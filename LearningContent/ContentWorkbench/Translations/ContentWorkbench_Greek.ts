<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="el_GR">
<context>
    <name>TvsQCWBApplication</name>
    <message>
        <source>TaLVeSSa Content Workbench</source>
        <translation>Εργαστήριο περιεχομένου TaLVeSSa</translation>
    </message>
</context>
<context>
    <name>TvsQCWBDataModelElementDebugWidget</name>
    <message>
        <source>- Has a local copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>- Does not have a local copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print base to file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print local copy to file</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TvsQCWBHomeWidget</name>
    <message>
        <source>WORK IN PROGRESS.</source>
        <translation>ΕΡΓΑΣΙΕΣ ΣΕ ΕΞΕΛΙΞΗ.</translation>
    </message>
    <message>
        <source>News</source>
        <translation>Νέα</translation>
    </message>
    <message>
        <source>Visit official website</source>
        <translation>Επισκεφθείτε τον επίσημο ιστότοπο</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>Ειδοποιήσεις</translation>
    </message>
    <message>
        <source>Dismiss all</source>
        <translation>Απόρριψη όλων</translation>
    </message>
</context>
<context>
    <name>TvsQCWBLoginWidget</name>
    <message>
        <source>Welcome to the TaLVeSSa Content Workbench</source>
        <translation>Καλώς ήρθατε στο TaLVeSSa Content Workbench</translation>
    </message>
    <message>
        <source>The authentication server address is refused: the password is only sent over https or to this computer.</source>
        <translation>Η διεύθυνση του διακομιστή πιστοποίησης απορρίπτεται: ο κωδικός πρόσβασης αποστέλλεται μόνο μέσω https ή σε αυτόν τον υπολογιστή.</translation>
    </message>
    <message>
        <source>Wrong login or password, please retry...</source>
        <translation>Λάθος όνομα χρήστη ή κωδικός πρόσβασης, δοκιμάστε ξανά...</translation>
    </message>
    <message>
        <source>Please authenticate yourself</source>
        <translation>Παρακαλούμε πιστοποιήστε την ταυτότητά σας</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>Όνομα χρήστη:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Κωδικός πρόσβασης:</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Εντάξει</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Ακύρωση</translation>
    </message>
</context>
<context>
    <name>TvsQCWBMainWidget</name>
    <message>
        <source>Save Everything (server)</source>
        <translation>Αποθήκευση όλων (διακομιστής)</translation>
    </message>
    <message>
        <source>Data Model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit Style Params</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Learning Scenario Editor</source>
        <translation>Άνοιγμα επεξεργαστή σεναρίων μάθησης</translation>
    </message>
    <message>
        <source>Open Learning Objective Editor</source>
        <translation>Άνοιγμα επεξεργαστή μαθησιακών στόχων</translation>
    </message>
    <message>
        <source>Open Learning Activity Editor</source>
        <translation>Άνοιγμα επεξεργαστή μαθησιακών δραστηριοτήτων</translation>
    </message>
    <message>
        <source>+</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TvsQCWBMainWindow</name>
    <message>
        <source>Workspace</source>
        <translation>Χώρος εργασίας</translation>
    </message>
</context>
<context>
    <name>TvsQCWBWorkspaceWidget</name>
    <message>
        <source>Open Learning Scenario Editor</source>
        <translation>Άνοιγμα επεξεργαστή σεναρίων μάθησης</translation>
    </message>
    <message>
        <source>Open Learning Objective Editor</source>
        <translation>Άνοιγμα επεξεργαστή μαθησιακών στόχων</translation>
    </message>
    <message>
        <source>Open Learning Activity Editor</source>
        <translation>Άνοιγμα επεξεργαστή μαθησιακών δραστηριοτήτων</translation>
    </message>
</context>
</TS>
