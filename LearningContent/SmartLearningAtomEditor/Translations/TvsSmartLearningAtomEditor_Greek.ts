<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="el_GR">
<context>
    <name>Talvessa::TvsQLearningActionItemWidget</name>
    <message>
        <source>Edit the name of this Learning Activity.</source>
        <translation>Επεξεργασία του ονόματος αυτής της μαθησιακής δραστηριότητας.</translation>
    </message>
    <message>
        <source>Double click to edit</source>
        <translation>Διπλό κλικ για επεξεργασία</translation>
    </message>
</context>
<context>
    <name>Talvessa::TvsQSmartLearningAtomEditorWidget</name>
    <message>
        <source>%1 is in this Learning Objective already</source>
        <translation>Το «%1» υπάρχει ήδη σε αυτόν τον μαθησιακό στόχο</translation>
    </message>
    <message>
        <source>FAILURE: %1 could not be opened as a Learning Objective (%2)</source>
        <translation>ΑΠΟΤΥΧΙΑ: το %1 δεν ήταν δυνατό να ανοιχτεί ως μαθησιακός στόχος (%2)</translation>
    </message>
    <message>
        <source>Please enter a description.</source>
        <translation>Εισαγάγετε μια περιγραφή.</translation>
    </message>
    <message>
        <source>Change the description of the current Learning Objective.</source>
        <translation>Αλλαγή της περιγραφής του τρέχοντος μαθησιακού στόχου.</translation>
    </message>
    <message>
        <source>Rename the current Learning Objective.</source>
        <translation>Μετονομασία του τρέχοντος μαθησιακού στόχου.</translation>
    </message>
    <message>
        <source>Browse Learning Activities: </source>
        <translation>Περιήγηση στις μαθησιακές δραστηριότητες: </translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Προσθήκη</translation>
    </message>
    <message>
        <source>Add this Learning Activity to the current Learning Objective.</source>
        <translation>Προσθήκη αυτής της μαθησιακής δραστηριότητας στον τρέχοντα μαθησιακό στόχο.</translation>
    </message>
    <message>
        <source>Refresh the list of Learning Activities.</source>
        <translation>Ανανέωση της λίστας μαθησιακών δραστηριοτήτων.</translation>
    </message>
    <message>
        <source>Type in a text to filter Learning Activities by name.</source>
        <translation>Πληκτρολογήστε ένα κείμενο για να φιλτράρετε τις μαθησιακές δραστηριότητες κατά όνομα.</translation>
    </message>
    <message>
        <source>This is the list of all Learning Activities currently stored on the server. Hover over one and click Add to add it to the current Learning Objective.</source>
        <translation>Αυτή είναι η λίστα όλων των μαθησιακών δραστηριοτήτων που είναι αποθηκευμένες στον διακομιστή. Περάστε τον δείκτη πάνω από μία και πατήστε Προσθήκη για να την προσθέσετε στον τρέχοντα μαθησιακό στόχο.</translation>
    </message>
    <message>
        <source>Right-click in the blank space of the edition area to create a new Learning Activity.</source>
        <translation>Κάντε δεξί κλικ στον κενό χώρο της περιοχής επεξεργασίας για να δημιουργήσετε μια νέα μαθησιακή δραστηριότητα.</translation>
    </message>
    <message>
        <source>Create Learning Activity</source>
        <translation>Δημιουργία μαθησιακής δραστηριότητας</translation>
    </message>
    <message>
        <source>%1 (Learning Objective)</source>
        <translation>%1 (στόχος)</translation>
    </message>
    <message>
        <source>Learning Activity settings</source>
        <translation>Ρυθμίσεις μαθησιακής δραστηριότητας</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Όνομα</translation>
    </message>
    <message>
        <source>Learning Activity</source>
        <translation>Μαθησιακή δραστηριότητα</translation>
    </message>
    <message>
        <source>New Learning Objective</source>
        <translation>Νέος μαθησιακός στόχος</translation>
    </message>
    <message>
        <source>Learning Objective</source>
        <translation>Μαθησιακός στόχος</translation>
    </message>
    <message>
        <source>Do you want to save the Learning Objective %1?</source>
        <translation>Θέλετε να αποθηκεύσετε τον μαθησιακό στόχο «%1»;</translation>
    </message>
    <message>
        <source>Learning Objectives</source>
        <translation>Μαθησιακοί στόχοι</translation>
    </message>
    <message>
        <source>Select a Learning Objective: </source>
        <translation>Επιλέξτε έναν μαθησιακό στόχο: </translation>
    </message>
    <message>
        <source>Open this Learning Objective in the editor.</source>
        <translation>Άνοιγμα αυτού του μαθησιακού στόχου στον επεξεργαστή.</translation>
    </message>
    <message>
        <source>Refresh the list of Learning Objectives.</source>
        <translation>Ανανέωση της λίστας μαθησιακών στόχων.</translation>
    </message>
    <message>
        <source>Type in a text to filter Learning Objectives by name.</source>
        <translation>Πληκτρολογήστε ένα κείμενο για να φιλτράρετε τους μαθησιακούς στόχους κατά όνομα.</translation>
    </message>
    <message>
        <source>This is the list of all Learning Objectives currently stored on the server. Hover over one and click Open to open it in the editor.</source>
        <translation>Αυτή είναι η λίστα όλων των μαθησιακών στόχων που είναι αποθηκευμένοι στον διακομιστή. Περάστε τον δείκτη πάνω από έναν και πατήστε Άνοιγμα για να τον ανοίξετε στον επεξεργαστή.</translation>
    </message>
    <message>
        <source>JSON files (*.json)</source>
        <translation>Αρχεία JSON (*.json)</translation>
    </message>
    <message>
        <source>Metadata edition</source>
        <translation>Επεξεργασία μεταδεδομένων</translation>
    </message>
</context>
<context>
    <name>TvsQLearningActionItemWidget</name>
    <message>
        <source>Double click to edit</source>
        <translation>Διπλό κλικ για επεξεργασία</translation>
    </message>
    <message>
        <source>Delete this learning activity from this learning objective.</source>
        <translation>Αφαίρεση αυτής της μαθησιακής δραστηριότητας από αυτόν τον μαθησιακό στόχο.</translation>
    </message>
</context>
<context>
    <name>TvsQSmartLearningAtomEditorWidget</name>
    <message>
        <source>Create a new Learning Objective.</source>
        <translation>Δημιουργία νέου μαθησιακού στόχου.</translation>
    </message>
    <message>
        <source>Open a Learning Objective from the cloud.</source>
        <translation>Άνοιγμα μαθησιακού στόχου από το νέφος.</translation>
    </message>
    <message>
        <source>Save the current Learning Objective to the cloud.</source>
        <translation>Αποθήκευση του τρέχοντος μαθησιακού στόχου στο νέφος.</translation>
    </message>
    <message>
        <source>Open a Learning Objective from a file.</source>
        <translation>Άνοιγμα μαθησιακού στόχου από αρχείο.</translation>
    </message>
    <message>
        <source>Save the current Learning Objective to a file.</source>
        <translation>Αποθήκευση του τρέχοντος μαθησιακού στόχου σε αρχείο.</translation>
    </message>
    <message>
        <source>Add Metadata to the Learing Objective</source>
        <translation>Προσθήκη μεταδεδομένων στον μαθησιακό στόχο</translation>
    </message>
</context>
</TS>
