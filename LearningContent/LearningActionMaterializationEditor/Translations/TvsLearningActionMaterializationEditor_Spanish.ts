<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>Talvessa::TvsQLAMConditionWidget</name>
    <message>
        <source>Learner</source>
        <translation>Alumno</translation>
    </message>
    <message>
        <source>Global Disabilities</source>
        <translation>Discapacidades</translation>
    </message>
    <message>
        <source>Environment</source>
        <translation>Entorno</translation>
    </message>
    <message>
        <source>Platform Agent</source>
        <translation>Agente de la plataforma</translation>
    </message>
    <message>
        <source>Difficulty</source>
        <translation>Dificultad</translation>
    </message>
</context>
<context>
    <name>Talvessa::TvsQLAMConditionsEditorDialog</name>
    <message>
        <source>Select the conditions that you want this Condition node to fullfil.</source>
        <translation>Seleccione las condiciones que debe cumplir este nodo Condición.</translation>
    </message>
</context>
<context>
    <name>Talvessa::TvsQLearningActionMaterializationEditorWidget</name>
    <message>
        <source>Identifier: %1</source>
        <translation>Identificador: %1</translation>
    </message>
    <message>
        <source>Description: %1</source>
        <translation>Descripción: %1</translation>
    </message>
    <message>
        <source>Browse Learning Materials: </source>
        <translation>Explorar el material didáctico: </translation>
    </message>
    <message>
        <source>Add to graph</source>
        <translation>Añadir al grafo</translation>
    </message>
    <message>
        <source>Add this Learning Material to the current Learning activity execution.</source>
        <translation>Añadir este material didáctico a la ejecución de la actividad de aprendizaje actual.</translation>
    </message>
    <message>
        <source>Refresh the list of Learning Materials.</source>
        <translation>Actualizar la lista de material didáctico.</translation>
    </message>
    <message>
        <source>Type in a text to filter Learning Materials by name.</source>
        <translation>Escriba un texto para filtrar el material didáctico por nombre.</translation>
    </message>
    <message>
        <source>This is the list of all Learning Materials currently stored on the server. Hover over one and click Add to add it to the current Learning activity execution.</source>
        <translation>Esta es la lista de todo el material didáctico guardado en el servidor. Pase el puntero sobre uno y haga clic en «Añadir al grafo» para añadirlo a la ejecución de la actividad de aprendizaje actual.</translation>
    </message>
    <message>
        <source>Create Condition</source>
        <translation>Crear una condición</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Editar</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Duplicar</translation>
    </message>
    <message>
        <source>Edit Condition</source>
        <translation>Editar la condición</translation>
    </message>
    <message>
        <source>Condition</source>
        <translation>Condición</translation>
    </message>
    <message>
        <source>No edge: learners with %1 cannot use &quot;%2&quot;, which needs %3.</source>
        <translation>No se puede enlazar: «%2» requiere «%3», que los alumnos con «%1» no pueden usar.</translation>
    </message>
    <message>
        <source>No edge: an edge goes from a Condition to a learning material.</source>
        <translation>No se puede enlazar: un enlace va de una condición a un material de aprendizaje.</translation>
    </message>
    <message>
        <source>No edge: these two are joined already.</source>
        <translation>No se puede enlazar: estos dos ya están unidos.</translation>
    </message>
    <message>
        <source>No edge: an edge cannot start and end on the same node.</source>
        <translation>No se puede enlazar: un enlace no puede empezar y terminar en el mismo nodo.</translation>
    </message>
    <message>
        <source>%1 is in this Learning Activity already</source>
        <translation>«%1» ya está en esta actividad de aprendizaje</translation>
    </message>
    <message>
        <source> or </source>
        <translation> o </translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Interactions: %1</source>
        <translation>Interacciones: %1</translation>
    </message>
    <message>
        <source>Device type allowed: %1</source>
        <translation>Tipos de dispositivo permitidos: %1</translation>
    </message>
    <message>
        <source>Mobile/Smartphone/Tablet</source>
        <translation>Móvil/Teléfono inteligente/Tableta</translation>
    </message>
    <message>
        <source>Desktop/Laptop/Mobile</source>
        <translation>Ordenador de sobremesa/Portátil/Móvil</translation>
    </message>
    <message>
        <source>Desktop/Laptop</source>
        <translation>Ordenador de sobremesa/Portátil</translation>
    </message>
</context>
<context>
    <name>TvsQLAMConditionWidget</name>
    <message>
        <source>TextLabel</source>
        <translation>Texto</translation>
    </message>
</context>
<context>
    <name>TvsQLAMConditionsEditorDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Diálogo</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
</TS>
